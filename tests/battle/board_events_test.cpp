// The events unit descriptions run on the battle: splitting into creeps, area damage by
// side, lives, killing a target and a unit's private wave.
#include <gtest/gtest.h>

#include <cmath>

#include "UnitTestSupport.h"
#include "battle/WaveGenerator.h"
#include "battle/events/BoardEventHost.h"
#include "battle/events/BoardEventKinds.h"
#include "battle/events/EventAreaDamage.h"
#include "battle/events/EventCreateUnit.h"
#include "battle/events/EventKillTarget.h"
#include "battle/events/EventPlayerDamage.h"
#include "battle/events/EventWaveGenerator.h"
#include "battle/events/EventWildFire.h"
#include "engine/Director.h"

namespace {

// The battle as the events see it: records the creeps and lives asked for.
class FakeBoard : public BoardEventHost {
public:
    // One record per request, kept in call order, so a test can match creeps[0], creeps[1] and so
    // on with the names in the event's list.
    struct Creep {
        std::string name;
        RouteLane lane;
        bw::Vec2 position;
        unsigned cost;
        float rate;
    };
    std::vector<Creep> creeps;
    // Running sum over the calls, negative when an event grants lives: a single call with -3
    // leaves it at -3.
    int livesCharged = 0;

    // No unit is made, only the arguments are kept. The events therefore run here with a null
    // result for each creep they ask for.
    IntrusivePtr<Unit> createCreep(const std::string& name, const RouteLane& lane, const bw::Vec2& position,
                                   unsigned cost, float rate) override {
        creeps.push_back({name, lane, position, cost, rate});
        return nullptr;
    }
    void onPlayerDamaged(int lives) override { livesCharged += lives; }
};

// The wave generator's board: records each creep a wave emits.
class FakeWaveBoard : public WaveGenerator::Delegate {
public:
    // Names in the order of emission. The wave tests read its size as the number of creeps
    // released so far.
    std::vector<std::string> created;
    void onPredelayWave(const WaveInfo&, float) override {}
    void onStartWave(const WaveInfo&) override {}
    void onFinishWave() override {}
    void onFinishWaves() override {}
    void createCreep(const std::string& name, RouteSubType, int, unsigned, float) override { created.push_back(name); }
};

// Base fixture: a fake battle, the events known to the factory and an idle wave generator. The
// wave generator and the factory are shared by the whole process, so they need care between tests,
// while the board and the unit counter start fresh with each one.
class BoardEvents : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        // Has to come before event() or any unit whose XML names a board event, because both look
        // events up by name.
        ensureBoardEventsBooked();
        WaveGenerator::shared().reset();
    }
    void TearDown() override {
        // Derived fixtures give the shared generator the address of their own member, so it is
        // reset here, while that member still exists.
        WaveGenerator::shared().reset();
        UnitTest::TearDown();
    }

    // A unit of `type` at `at` with `health`, whose hits deal `damage`, on the fake battle.
    IntrusivePtr<Unit> placed(const std::string& type, const bw::Vec2& at, float health = 100, float damage = 0,
                              const std::string& extra = "") {
        // One counter serves all types, giving names such as "creep1" and "tower2". Distinct names
        // let killtarget pick out one unit, and give each description a file name of its own.
        const std::string name = type + std::to_string(++_units);
        auto unit =
            unitFrom("<unit name=\"" + name + "\" unittype=\"" + type + "\" health=\"" + std::to_string(health) +
                         "\">" + machineSection(kCreepTransitions) + "<effects><positive damage=\"" +
                         std::to_string(damage) + "\"/></effects>" + extra + "</unit>",
                     name + ".xml");
        unit->setPosition(at);
        // The list holds a reference too, so a unit outlives the test's own handle until the list
        // is cleared.
        host.units.push_back(unit);
        return unit;
    }

    // Builds the event by name through the factory and sets its parameters as text, in the given
    // order. Parsing and defaults are thus tested along with the effect.
    template <class E>
    static IntrusivePtr<E> event(const std::string& name,
                                 const std::vector<std::pair<std::string, std::string>>& params) {
        IntrusivePtr<E> e = Factory::shared().build<E>(name);
        EXPECT_TRUE(e) << name;
        for (const auto& [key, value] : params) e->setParam(key, value);
        return e;
    }

    // Runs the engine's per-frame work (the scheduler) for `seconds` in steps of `dt`.
    static void runScheduler(float seconds, float dt) {
        // Whole steps only, so slightly more time than asked may pass: 1.05 s in steps of 0.1
        // makes 11 updates, 1.1 s in all.
        for (float t = 0; t < seconds; t += dt) bw::Director::instance().getScheduler().update(dt);
    }

    // Must stay above the scope, which is built from its address. Members are destroyed in reverse
    // order, so the scope ends before the board does.
    FakeBoard board;
    ScopedBoardEventHost boardScope{&board};
    int _units = 0;
};

// ---- areadamage ----------------------------------------------------------------------------

// The board's area damage: enemies of the attacker within its radius take one hit.
class SideAwareHost : public FakeHost {
public:
    // The attacker's type and radius are read at the moment of the call, so whatever the event
    // sets on the unit for the blast decides who is hit.
    void applyDamageBySector(Unit* attacker) override {
        for (const auto& u : units) {
            // The bits above the low eight tell the sides apart. The attacker equals itself here,
            // so it is skipped without a check of its own.
            if ((static_cast<int>(u->getType()) >> 8) == (static_cast<int>(attacker->getType()) >> 8)) continue;
            const bw::Vec2 d = u->getPosition() - attacker->getPosition();
            // The vertical offset weighs 1.5, squared to 2.25. With radius 100, a unit 50 above
            // gives 5625 and is hit, one 80 above gives 14400 against 10000 and is not. The border
            // itself counts as inside.
            if (d.x * d.x + 2.25f * d.y * d.y > attacker->getRadius() * attacker->getRadius()) continue;
            u->applyDamage(attacker, 1.0f);
        }
    }
};

// One row of the table: the type the blast acts as and which side must lose health. The towersHit
// flag covers the hero too, as it shares the towers' side.
struct AreaCase {
    const char* asType;  // empty: the default
    bool towersHit;
    bool creepsHit;
};

class AreaDamage : public BoardEvents, public ::testing::WithParamInterface<AreaCase> {
protected:
    // Declared before its scope for the same reason as the board above: the scope is built from
    // its address.
    SideAwareHost sides;
    ScopedUnitHost sidesScope{&sides};
};

TEST_P(AreaDamage, HitsTheOtherSideOfTheTypeItActsAs) {
    const AreaCase& c = GetParam();
    auto bomber = placed("creep", {100, 100}, 100, 25);
    // A radius in which no other unit stands, so any hit proves that the event's own radius of 100
    // was used. It also gives the value that must be back after the blast.
    bomber->setRadius(5);
    auto tower = placed("tower", {150, 100});
    auto hero = placed("hero", {100, 150});  // 50 above: 75 by the ellipse
    // 20 across and 10 up gives 400 + 225 = 625, a weighted distance of 25, well inside 100.
    auto creep = placed("creep", {120, 110});
    auto farTower = placed("tower", {100, 180});  // 80 above: 120
    // placed() fills the base fixture's host, while the blast looks through this one. The copy
    // must follow the last placed() call, or later units would be missed.
    sides.units = host.units;

    std::vector<std::pair<std::string, std::string>> params = {{"radius", "100"}};
    // For the empty case the parameter is left out altogether, so the default is tested and not
    // the handling of an empty value.
    if (*c.asType) params.emplace_back("asunittype", c.asType);
    auto blast = event<EventAreaDamage>("areadamage", params);
    blast->execute(bomber.get());

    EXPECT_EQ(tower->getCurrentHealth() < 100, c.towersHit) << c.asType;
    EXPECT_EQ(hero->getCurrentHealth() < 100, c.towersHit) << c.asType;
    EXPECT_EQ(creep->getCurrentHealth() < 100, c.creepsHit) << c.asType;
    EXPECT_FLOAT_EQ(farTower->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(bomber->getCurrentHealth(), 100);
    // The unit is itself again afterwards.
    EXPECT_FLOAT_EQ(bomber->getRadius(), 5);
    // The blast works by changing the unit's type and radius for a moment, so both must be
    // restored.
    EXPECT_EQ(bomber->getType(), UnitType::creep);
}

// The first two rows agree because the default is to act as a tower. A creep acting as a tower
// hurts creeps, and acting as a creep it hurts the tower and the hero.
INSTANTIATE_TEST_SUITE_P(BoardEvents, AreaDamage,
                         ::testing::Values(AreaCase{"", false, true}, AreaCase{"tower", false, true},
                                           AreaCase{"creep", true, false}));

TEST_F(BoardEvents, AreaDamageWithAnUnknownTypeKeepsTheDefault) {
    // Created before the event, since the message is logged while the parameter is being set.
    bw::LogCapture log;
    auto blast = event<EventAreaDamage>("areadamage", {{"asunittype", "dragon"}});
    EXPECT_EQ(blast->getAsUnitType(), UnitType::tower);
    EXPECT_TRUE(log.contains("[dragon]"));
}

// ---- createunit ----------------------------------------------------------------------------

TEST_F(BoardEvents, CreateUnitSpreadsTheChildrenOnACircleAlongTheParentsRoute) {
    auto parent = placed("creep", {300, 200});
    parent->setCost(7);
    parent->setRate(1.5f);
    parent->getMover().setRoute({RoutePoint(300, 200), RoutePoint(500, 200), RoutePoint(500, 400)});
    parent->setPosition({300, 200});
    // A copy taken before the split, as the yardstick for the lane each child must receive.
    const RouteLane remaining = parent->getMover().getRoute();

    // The space before "ogre" is deliberate: names are trimmed, and a name given twice yields two
    // creeps.
    auto split = event<EventCreateUnit>("createunit", {{"units", "imp,imp, ogre"}, {"radius", "20"}});
    split->execute(parent.get());

    ASSERT_EQ(board.creeps.size(), 3u);
    EXPECT_EQ(board.creeps[0].name, "imp");
    EXPECT_EQ(board.creeps[2].name, "ogre");
    std::vector<float> angles;
    for (const auto& child : board.creeps) {
        const bw::Vec2 offset = child.position - parent->getPosition();
        EXPECT_NEAR(offset.length(), 20, 0.01f);
        // Only the spacing of the angles is checked further down, so the circle may start at any
        // angle.
        angles.push_back(std::atan2(offset.y, offset.x) * 180.0f / 3.14159265f);
        EXPECT_EQ(child.cost, 7u);
        EXPECT_FLOAT_EQ(child.rate, 1.5f);
        ASSERT_EQ(child.lane.size(), remaining.size());
        for (size_t k = 0; k < remaining.size(); ++k) EXPECT_EQ(child.lane[k].position, remaining[k].position);
    }
    for (size_t k = 0; k < 3; ++k) {
        // The modulo closes the circle from the last child back to the first. As atan2 jumps from
        // 180 to -180, a gap can come out negative: from 100 to -140 is -240, which becomes 120
        // after adding 360.
        float gap = angles[(k + 1) % 3] - angles[k];
        while (gap < 0) gap += 360;
        EXPECT_NEAR(gap, 120, 0.05f);
    }
}

TEST_F(BoardEvents, CreateUnitWithNoNamesCreatesNothing) {
    auto parent = placed("creep", {300, 200});
    auto split = event<EventCreateUnit>("createunit", {{"units", ""}, {"radius", "20"}});
    split->execute(parent.get());
    // Entries that are blank after trimming are dropped, so a list of only commas and spaces asks
    // for no creeps.
    auto commas = event<EventCreateUnit>("createunit", {{"units", " , ,"}});
    commas->execute(parent.get());
    EXPECT_TRUE(board.creeps.empty());
}

// Here the event comes from the unit's XML and is started by die(), which runs the "on_die" list.
// This covers the way from the description to the board.
TEST_F(BoardEvents, ADyingCreepSplitsThroughItsDescription) {
    auto parent = placed("creep", {300, 200}, 100, 0,
                         "<events><list name=\"on_die\"><createunit units=\"imp,imp\" radius=\"15\"/></list></events>");
    parent->move();
    parent->die();
    ASSERT_EQ(board.creeps.size(), 2u);
    // Two children stand opposite each other on the circle, so they are twice the radius apart: 2
    // * 15 = 30.
    EXPECT_NEAR((board.creeps[0].position - board.creeps[1].position).length(), 30, 0.01f);
}

// ---- playerdamage and killtarget --------------------------------------------------------

struct LivesCase {
    const char* damage;  // null: not given
    // Positive takes lives, negative grants them.
    int charged;
};

class PlayerDamage : public BoardEvents, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(PlayerDamage, ChargesOrGrantsLives) {
    const LivesCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> params;
    // A null row sets no parameter at all, which is not the same as an empty one: the first
    // charges the default 1, the second 0.
    if (c.damage) params.emplace_back("damage", c.damage);
    auto hurt = event<EventPlayerDamage>("playerdamage", params);
    hurt->execute(placed("creep", {0, 0}).get());
    EXPECT_EQ(board.livesCharged, c.charged);
}

// Text that is no number keeps the default of 1, while an empty value counts as 0.
INSTANTIATE_TEST_SUITE_P(BoardEvents, PlayerDamage,
                         ::testing::Values(LivesCase{nullptr, 1}, LivesCase{"2", 2}, LivesCase{"-3", -3},
                                           LivesCase{"", 0}, LivesCase{"lots", 1}));

TEST_F(BoardEvents, KillTargetTakesTheFirstTargetsHealth) {
    auto tower = placed("tower", {0, 0});
    auto first = placed("creep", {10, 0});
    auto second = placed("creep", {20, 0});
    // The order matters: the event takes the first unit of this list and leaves the others alone.
    // The tower's own damage is 0, so the loss of health can only come from the event.
    tower->capture_targets({first, second});
    event<EventKillTarget>("killtarget", {})->execute(tower.get());
    EXPECT_FLOAT_EQ(first->getCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(second->getCurrentHealth(), 100);
}

TEST_F(BoardEvents, KillTargetByNameAndItsMisses) {
    auto tower = placed("tower", {0, 0});
    auto creep = placed("creep", {10, 0});
    event<EventKillTarget>("killtarget", {})->execute(tower.get());  // no targets
    // A name that matches no unit must be passed over quietly, without falling back on some other
    // unit.
    event<EventKillTarget>("killtarget", {{"target", "nobody"}})->execute(tower.get());
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 100);
    // The creep was never captured as a target, so the name alone is enough to find it.
    event<EventKillTarget>("killtarget", {{"target", creep->getName()}})->execute(tower.get());
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 0);
}

// ---- wildfire ------------------------------------------------------------------------------

TEST_F(BoardEvents, WildFireBurnsAroundOrShootsAlongADiagonal) {
    std::vector<std::string> calls;
    EventWildFire::Builders builders;
    builders.createFire = [&](bw::Node*) { calls.push_back("fire"); };
    builders.create135 = [&](bw::Node*, bw::Node*) { calls.push_back("135"); };
    // The builders are shared by all events of this kind, and these lambdas refer to a local
    // vector. The previous set must be put back before the test returns.
    EventWildFire::Builders previous = EventWildFire::setBuilders(builders);
    auto unit = placed("creep", {0, 0});
    event<EventWildFire>("createwildfire", {})->execute(unit.get());
    event<EventWildFire>("createwildfire", {{"action", "shoot"}, {"direction", "135"}})->execute(unit.get());
    // With these builders, directions 90 and 45 must add no entry, which the exact comparison at
    // the end checks.
    event<EventWildFire>("createwildfire", {{"action", "shoot"}, {"direction", "90"}})->execute(unit.get());
    event<EventWildFire>("createwildfire", {{"action", "shoot"}, {"direction", "45"}})->execute(unit.get());
    EventWildFire::setBuilders(previous);
    EXPECT_EQ(calls, (std::vector<std::string>{"fire", "135"}));
}

// ---- wavegenerator -------------------------------------------------------------------------

class WaveEvent : public BoardEvents {
protected:
    void SetUp() override {
        BoardEvents::SetUp();
        // Follows the base setup, which resets the generator. The session makes `waves` the
        // receiver of the creeps.
        WaveGenerator::shared().beginSession(&waves);
        scene = make_intrusive<bw::Node>();
    }
    void TearDown() override {
        // Takes the units off the scene first, while the generator and the hosts are still in
        // place.
        scene->removeAllChildren();
        BoardEvents::TearDown();
    }

    // A walking unit on the scene whose "oncreate" list starts a three-creep wave.
    IntrusivePtr<Unit> summoner(const std::string& value, const std::string& wave) {
        auto unit = placed("creep", {0, 0}, 100, 0,
                           "<events><list name=\"oncreate\"><wavegenerator command=\"generate\" value=\"" + value +
                               "\">" + wave + "</wavegenerator></list></events>");
        // The wave goes on only while its unit is on a scene, so without a parent the tests would
        // see it cut short.
        scene->addChild(unit.get());
        // Starts from "move", so that a change to "stop", or none, can be seen.
        unit->move();
        return unit;
    }
    // With a delay of 1 the creeps are due at 0, 1 and 2 s. The run times in the tests are chosen
    // around these moments.
    static constexpr const char* kThree =
        "<wave name=\"imp\" count=\"3\" delay=\"1\" score=\"4\" healthrate=\"1\" routeindex=\"0\"/>";

    FakeWaveBoard waves;
    IntrusivePtr<bw::Node> scene;
};

TEST_F(WaveEvent, TheUnitStopsWhileItsWaveRunsAndWalksOnAfterTheLastCreep) {
    auto unit = summoner("stop", kThree);
    unit->runEvent("oncreate");
    // The unit halts within runEvent() itself, before the scheduler has made a step.
    EXPECT_EQ(unit->current_state()->get_string_name(), "stop");
    runScheduler(1.05f, 0.1f);
    EXPECT_EQ(waves.created.size(), 2u);  // at 0 and 1 s
    EXPECT_EQ(unit->current_state()->get_string_name(), "stop");
    // Brings the total to about 2.3 s, past the third creep at 2 s, after which the unit walks
    // again.
    runScheduler(1.2f, 0.1f);
    EXPECT_EQ(waves.created.size(), 3u);
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
}

TEST_F(WaveEvent, AKilledUnitReleasesNoMoreOfItsWave) {
    auto unit = summoner("stop", kThree);
    unit->runEvent("oncreate");
    runScheduler(0.15f, 0.1f);
    ASSERT_EQ(waves.created.size(), 1u);
    // Only the health is set and die() is not called, so zero health alone must end the wave.
    unit->setCurrentHealth(0);
    runScheduler(5, 0.1f);
    EXPECT_EQ(waves.created.size(), 1u);
}

TEST_F(WaveEvent, AUnitOffTheSceneReleasesNoMore) {
    auto unit = summoner("", kThree);
    unit->runEvent("oncreate");
    runScheduler(0.15f, 0.1f);
    // The test and the host still hold the unit, so it is the lost parent that stops the wave and
    // not the unit's destruction.
    unit->removeFromParent();
    runScheduler(5, 0.1f);
    EXPECT_EQ(waves.created.size(), 1u);
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
}

TEST_F(WaveEvent, AnEmptyWaveDoesNothingAndHoldsNothing) {
    // The value is "stop", yet with no creep to release the unit must not be halted, as no last
    // creep would ever set it walking again.
    auto unit = summoner("stop", "<wave name=\"imp\" count=\"0\"/>");
    unit->runEvent("oncreate");
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
    runScheduler(1, 0.1f);
    EXPECT_TRUE(waves.created.empty());
}

TEST_F(WaveEvent, TheUnitIsLetGoWhenTheWaveEnds) {
    // A plain pointer, because a counting one would add a reference and spoil the count.
    bw::Ref* counted = nullptr;
    {
        auto unit = summoner("", kThree);
        unit->runEvent("oncreate");
        runScheduler(2.5f, 0.1f);
        ASSERT_EQ(waves.created.size(), 3u);
        // Keeps the object valid after the block, so that its count can still be read.
        unit->retain();  // watched past the test's own handles
        counted = unit.get();
        // Drops the other known holders, the host's list and the scene. The local handle goes with
        // the end of the block.
        host.units.clear();
        scene->removeAllChildren();
    }
    // Only the watching reference is left: the event did not keep its unit (nor the unit
    // its event) alive once the wave was over.
    EXPECT_EQ(counted->referenceCount(), 1u);
    // Gives back the last reference, which destroys the unit, so nothing may use the pointer after
    // this.
    counted->release();
}

TEST_F(WaveEvent, OtherCommandsNeverStart) {
    auto unit = summoner("stop", kThree);
    // Executed directly on the unit, whose own "oncreate" list is not run here, so any wave or
    // halt could only come from this event.
    auto idle = event<EventWaveGenerator>("wavegenerator", {{"command", "wait"}});
    idle->execute(unit.get());
    EXPECT_FALSE(idle->isGenerating());
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
}

TEST_F(BoardEvents, EveryBoardEventIsBookedWithTheFactory) {
    for (const char* name :
         {"createunit", "createwildfire", "areadamage", "wavegenerator", "playerdamage", "killtarget"}) {
        EXPECT_TRUE(Factory::shared().isRegistred(name)) << name;
        // Building through the common base also shows that the booked name yields an object, not
        // merely that it is known.
        EXPECT_TRUE(Factory::shared().build<EventBase>(name)) << name;
    }
}

}  // namespace
