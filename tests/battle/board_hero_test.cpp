// The hero and the board events on a real board: the hero placed at the level's best base
// point when the battle starts (when the package has one), holding and killing creeps that pass, dying and coming back without leaving the
// board; creeps split, lives granted and private waves emitted through the running board.
#include <algorithm>

#include "BattleTestSupport.h"
#include "GuardTestSupport.h"
#include "battle/Hero.h"
#include "battle/WaveGenerator.h"

namespace {

constexpr const char* kParams = "startscore=\"0\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"";

// Two base points: 40 below the road (chosen) and 100 above it.
constexpr const char* kBasePoints =
    "<decorations><base_point x=\"600\" y=\"300\"/><base_point x=\"600\" y=\"440\"/><tree x=\"5\" y=\"5\"/>"
    "</decorations>";

// Adds a hero description to the battle package. Tests that need a package without a hero use
// BattleTest directly.
class BoardHero : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Must be written before start(), because the battle places its hero as it starts. The
        // hero's machine joins the guard's transitions with those that bring it back to life.
        writeFile(
            "ini/units/hero/hero.xml",
            "<unit name=\"hero\" unittype=\"hero\" health=\"200\" velocity=\"100\" radius=\"120\" maxtargets=\"1\""
            " regeneration=\"5\">" +
                machineSection(std::string(kGuardTransitions) + kHeroRevival, guardParams(2)) +
                "<effects><positive damage=\"4\"/></effects></unit>");
    }
    // Null when the battle has no hero. The pointer does not own the hero, so a test that follows
    // it through death keeps a reference of its own.
    Hero* hero() { return dynamic_cast<Hero*>(board().getHero().get()); }
    // Compares addresses and not names, so that it proves the very same object is in the live
    // list.
    bool onBoard(const Unit* unit) {
        const auto& units = board().units();
        return std::any_of(units.begin(), units.end(), [unit](const UnitPointer& u) { return u.get() == unit; });
    }
};

TEST_F(BoardHero, StandsAtTheBasePointNearestToARoute) {
    writeLevel(0, level(kParams, quietWave(), kBasePoints));
    start(0);
    ASSERT_TRUE(hero()) << "the battle starts with its hero";
    // The point at y = 440 is 40 from the road and the one at y = 300 is 100 away, so the second
    // in the list wins: distance decides, not order.
    EXPECT_EQ(hero()->getBasePosition(), bw::Vec2(600, 440));
    EXPECT_LE(hero()->getPosition().distance({600, 440}), 3.0f);
    EXPECT_TRUE(onBoard(hero()));
    // A further call hands back the existing hero and does not add a second one to the board.
    const UnitPointer again = board().createHero();
    EXPECT_EQ(again.get(), hero());
    EXPECT_EQ(std::count_if(board().units().begin(), board().units().end(),
                            [](const UnitPointer& u) { return u->getType() == UnitType::hero; }),
              1)
        << "one hero per battle";
    // A level without base points has no hero.
    writeLevel(1, level(kParams, quietWave()));
    start(1);
    EXPECT_FALSE(board().createHero());
    EXPECT_FALSE(board().getHero());
}

TEST_F(BattleTest, APackageWithoutAHeroStartsItsBattlesWithoutOne) {
    // The level does offer base points, so it is the absent hero description that leaves the
    // battle without a hero.
    writeLevel(0, level(kParams, quietWave(), kBasePoints));
    start(0);
    EXPECT_FALSE(board().getHero());
}

TEST_F(BoardHero, HoldsAPassingCreepAndKillsIt) {
    writeLevel(0, level(kParams, "<wave name=\"tough\" count=\"1\" healthrate=\"1\"/>" + quietWave(), kBasePoints));
    start(0);
    board().createHero();
    untilStarted();
    // The hold ends with the creep's death, so it has to be noted during the loop. Looking
    // afterwards would be too late.
    bool held = false;
    // Ends at the first kill, or after 400 * 0.05 = 20 s if there is none, so a failure cannot
    // hang the test.
    for (int i = 0; i < 400 && board().creepsKilled() == 0; ++i) {
        host().update(0.05f);
        // Both sides must agree: the hero lists the creep as held and the creep itself has halted.
        if (!hero()->getHeldTargets().empty() &&
            hero()->getHeldTargets().front()->current_state()->get_string_name() == "stop")
            held = true;
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(board().creepsKilled(), 1);
    EXPECT_EQ(board().creepsEscaped(), 0);
    EXPECT_EQ(hero()->getFrags(), 1);
    // Back to its post once the creep is gone.
    run(10, 0.05f);
    // The hero counts as back within kAtPost of its base point, and 3 more are allowed for the
    // last step.
    EXPECT_LE(hero()->getPosition().distance({600, 440}), UnitDesant::kAtPost + 3);
}

TEST_F(BoardHero, DiesAndComesBackWithoutLeavingTheBoard) {
    writeLevel(0, level(kParams, quietWave(), kBasePoints));
    start(0);
    board().createHero();
    untilStarted();
    UnitPointer killer = put("tough.xml", {100, 100});
    Hero* h = hero();
    // Keeps the hero alive for the checks while it moves from the live list to the dying ones and
    // back.
    const IntrusivePtr<Unit> keep(h);
    // With 1 health left against a damage of 50, a single hit is sure to kill.
    h->setCurrentHealth(1);
    killer->getEffect().damage = 50;
    h->applyDamage(killer.get());
    ASSERT_LE(h->getCurrentHealth(), 0);
    // The kill is credited with the hit itself, before the board has made an update.
    EXPECT_EQ(killer->getFrags(), 1);

    run(0.2f, 0.05f);
    // While dying, the hero is in the board's dying list and out of the live one. Code that walks
    // units() does not meet it then.
    EXPECT_TRUE(board().isDyingUnit(h));
    EXPECT_FALSE(onBoard(h));
    EXPECT_EQ(board().creepsKilled(), 0) << "the hero is no enemy killed";
    // Long enough for the revival to finish: the same object returns to the live list with its
    // full 200 health.
    run(3, 0.05f);
    EXPECT_FALSE(board().isDyingUnit(h));
    EXPECT_TRUE(onBoard(h));
    EXPECT_EQ(board().getHero().get(), h);
    EXPECT_FLOAT_EQ(h->getCurrentHealth(), 200);
    EXPECT_EQ(killer->getFrags(), 1) << "the countdown pays no kills";
    EXPECT_TRUE(h->getParent()) << "still on the scene";
}

TEST_F(BoardHero, MoveToUsesTheRunningBoardsRoutes) {
    writeLevel(0, level(kParams, quietWave(), kBasePoints));
    start(0);
    board().createHero();
    EXPECT_TRUE(hero()->moveTo({900, 410}));
    // An accepted move also shifts the post, so the hero will return to the new point. The second
    // target, 190 further down, is refused.
    EXPECT_EQ(hero()->getBasePosition(), bw::Vec2(900, 410));
    EXPECT_FALSE(hero()->moveTo({900, 600}));
}

TEST_F(BoardHero, ASplittingCreepLeavesItsChildrenOnTheRestOfItsRoute) {
    writeFile("ini/units/splitter.xml",
              "<unit name=\"splitter\" unittype=\"creep\" health=\"10\" velocity=\"50\">" +
                  machineSection(kCreepTransitions, "<state_death duration=\"0.2\"/>") +
                  "<events><list name=\"on_die\"><createunit units=\"walker,walker\" radius=\"10\"/></list></events>"
                  "</unit>");
    writeLevel(0, level(kParams, "<wave name=\"splitter\" count=\"1\" healthrate=\"1\"/>" + quietWave()));
    start(0);
    untilStarted();
    run(2);
    // Makes sure that the splitter is the only unit so far, so front() is certain to be it.
    ASSERT_EQ(board().units().size(), 1u);
    // A counted handle, because the position is still read after the splitter has died.
    UnitPointer splitter = board().units().front();
    // Only the health is set. The board has to notice it on its next update and run the "on_die"
    // list.
    splitter->setCurrentHealth(0);
    run(0.2f);
    size_t walkers = 0;
    for (const UnitPointer& unit : board().units()) {
        if (unit->getName() != "walker") continue;
        ++walkers;
        // The children start 10 away and may already have walked a little, so anything up to 22
        // passes.
        EXPECT_NEAR(unit->getPosition().distance(splitter->getPosition()), 10, 12);
        EXPECT_FALSE(unit->getMover().getRoute().empty());
    }
    EXPECT_EQ(walkers, 2u);
}

TEST_F(BoardHero, EventsReachTheRunningBoard) {
    writeFile("ini/units/shaman.xml", "<unit name=\"shaman\" unittype=\"creep\" health=\"10\" velocity=\"0\">" +
                                          machineSection(kCreepTransitions) +
                                          "<events><list name=\"oncreate\"><playerdamage damage=\"-3\"/>"
                                          "<wavegenerator command=\"generate\"><wave name=\"walker\" count=\"2\" "
                                          "delay=\"1\" healthrate=\"1\"/></wavegenerator>"
                                          "</list></events></unit>");
    writeLevel(0, level(kParams, quietWave()));
    start(0);
    untilStarted();
    // Read before put(), since placing the unit runs its "oncreate" list at once. The damage of -3
    // has granted three lives before any update.
    const int lives = counters().getMoney(ScoreCounter::kLives);
    put("shaman.xml", {300, 400});
    EXPECT_EQ(counters().getMoney(ScoreCounter::kLives), lives + 3);
    // The two walkers are due at 0 and 1 s, so 3 s leaves ample time for both.
    run(3);  // the host drives the engine's scheduler, which runs the private wave
    size_t walkers = 0;
    for (const UnitPointer& unit : board().units()) walkers += unit->getName() == "walker";
    EXPECT_EQ(walkers, 2u);
}

}  // namespace
