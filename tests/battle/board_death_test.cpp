// Kills, deaths and escapes: bounties and lives, the dying list, units healed during
// their death, units that end their death by themselves.
#include "BattleTestSupport.h"
#include "progression/Achievements.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

class Deaths : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeLevel(0, level("startscore=\"0\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"", quietWave()));
        recorder = &start<RecordingHost>(0);
        untilStarted();
    }
    static int achievement(const char* name) { return Achievements::shared().info(name).counter; }
    bool live(const UnitPointer& unit) {
        for (const auto& u : board().units())
            if (u == unit) return true;
        return false;
    }
    RecordingHost* recorder = nullptr;
};

TEST_F(Deaths, AKillPaysItsBountyAndTheDeathPlaysOut) {
    UnitPointer gun = put("towers/gun1.xml", {500, 300});
    UnitPointer creep = put("walker.xml", {540, 300});
    creep->setCost(7);
    board().refreshTargetsForTowers();
    ASSERT_EQ(gun->getTargets().size(), 1u);
    const int gold = counters().getMoney(ScoreCounter::kBattleGold);

    creep->setCurrentHealth(0);
    host().update(0.1f);
    EXPECT_FALSE(live(creep));
    EXPECT_TRUE(board().isDyingUnit(creep.get()));
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), gold + 7);
    EXPECT_EQ(board().getFinishParams().earnedGold, 7);
    EXPECT_EQ(board().creepsKilled(), 1);
    EXPECT_EQ(recorder->deaths, 1);
    EXPECT_EQ(achievement("ach_kills"), 1);
    EXPECT_EQ(achievement("ach_collect"), 7);
    EXPECT_TRUE(gun->getTargets().empty()) << "the dead creep leaves every target list";

    run(0.6f);  // the creep's death lasts 0.5 s
    EXPECT_FALSE(board().isDyingUnit(creep.get()));
    EXPECT_TRUE(board().dyingUnits().empty());
    EXPECT_EQ(creep->getParent(), nullptr) << "off the scene";
}

TEST_F(Deaths, OnlyCreepsCountAsEnemiesKilled) {
    UnitPointer tower = put("towers/gun1.xml", {500, 300});
    UnitPointer shot = put("flash.xml", {520, 300});
    tower->setCurrentHealth(0);
    shot->setCurrentHealth(0);
    host().update(0.1f);
    EXPECT_EQ(recorder->deaths, 2);
    EXPECT_EQ(achievement("ach_kills"), 0);
    EXPECT_EQ(board().creepsKilled(), 0);
}

TEST_F(Deaths, DyingUnitsKeepTheOrderInWhichTheyDied) {
    UnitPointer a = put("walker.xml", {500, 300});
    UnitPointer b = put("walker.xml", {520, 300});
    UnitPointer c = put("walker.xml", {540, 300});
    UnitPointer d = put("walker.xml", {560, 300});
    c->setCurrentHealth(0);
    host().update(0.1f);
    a->setCurrentHealth(0);
    host().update(0.1f);
    d->setCurrentHealth(0);  // d and b in the same frame: board order
    b->setCurrentHealth(0);
    host().update(0.1f);
    EXPECT_EQ(board().dyingUnits(), (std::vector<UnitPointer>{c, a, b, d}));
}

TEST_F(Deaths, AUnitHealedDuringItsDeathComesBack) {
    UnitPointer creep = put("walker.xml", {500, 300});
    creep->setCurrentHealth(0);
    host().update(0.1f);
    ASSERT_TRUE(board().isDyingUnit(creep.get()));
    creep->setCurrentHealth(5);
    host().update(0.1f);
    EXPECT_EQ(recorder->cancelled, 1);
    EXPECT_TRUE(live(creep));
    EXPECT_FALSE(board().isDyingUnit(creep.get()));
}

TEST_F(Deaths, AUnitAlreadyInItsDeathIsNotSentIntoItAgain) {
    // The unit dies by itself (its machine enters death, which sets its health to 0);
    // the board then counts the kill but must not restart the death with stop and die.
    UnitPointer creep = put("walker.xml", {500, 300});
    creep->die();
    ASSERT_EQ(creep->current_state()->get_name(), MachineUnit::state_death);
    host().update(0.1f);
    ASSERT_TRUE(board().isDyingUnit(creep.get()));
    EXPECT_EQ(creep->current_state()->get_name(), MachineUnit::state_death);
    EXPECT_NEAR(creep->getTimer(), 0.4f, 0.01f) << "the death goes on from where it was";
    run(0.45f);
    EXPECT_TRUE(board().dyingUnits().empty());
    EXPECT_EQ(creep->getParent(), nullptr);
}

TEST_F(Deaths, AUnitThatEndsItsDeathWhileLiveLeavesTheBoard) {
    // A shot that ends itself within one frame never shows up as a kill.
    UnitPointer gun = put("towers/gun1.xml", {500, 300});
    UnitPointer shot = put("flash.xml", {520, 300});
    shot->die();
    host().update(0.1f);
    EXPECT_FALSE(live(shot));
    EXPECT_FALSE(board().isDyingUnit(shot.get()));
    EXPECT_EQ(shot->getParent(), nullptr);
    EXPECT_EQ(recorder->deaths, 0) << "no kill, no bounty";
}

struct EscapeCase {
    const char* creep;
    int lifeCost;
};

TEST_F(Deaths, AnEscapedCreepChargesItsLifeCostAndFreesItsHunters) {
    for (const EscapeCase& c : {EscapeCase{"tough", 2}, EscapeCase{"freeloader", 0}}) {
        const int lives = counters().getMoney(ScoreCounter::kLives);
        const int skips = achievement("ach_skips");
        UnitPointer gun = put("towers/gun1.xml", {1150, 340});
        UnitPointer other = put("walker.xml", {1100, 380});
        const RouteLane lane{RoutePoint(1150, 400), RoutePoint(1156, 400)};
        UnitPointer creep = board().createCreep(c.creep, lane, {1150, 400}, 3, 1.0f);
        ASSERT_TRUE(creep);
        board().refreshTargetsForTowers();
        ASSERT_EQ(gun->getTargets().size(), 2u) << c.creep;
        run(0.5f);
        EXPECT_FALSE(live(creep)) << c.creep;
        EXPECT_EQ(counters().getMoney(ScoreCounter::kLives), lives - c.lifeCost) << c.creep;
        EXPECT_EQ(achievement("ach_skips"), skips + (c.lifeCost > 0 ? 1 : 0)) << c.creep;
        EXPECT_EQ(creep->getParent(), nullptr) << c.creep;
        EXPECT_EQ(board().getFinishParams().earnedGold, 0) << "an escape pays no bounty";
        board().eraseUnit(gun.get());
        board().eraseUnit(other.get());
    }
    EXPECT_EQ(board().creepsEscaped(), 2);
}

TEST_F(Deaths, TheHunterOfAnEscapedCreepDropsAllItsTargets) {
    UnitPointer gun = put("towers/gun1.xml", {1150, 340});
    UnitPointer other = put("walker.xml", {1100, 380});
    UnitPointer creep =
        board().createCreep("walker", {RoutePoint(1150, 400), RoutePoint(1156, 400)}, {1150, 400}, 0, 1.0f);
    for (int i = 0; i < 20 && live(creep); ++i) {
        host().update(0.02f);
        if (live(creep)) {
            ASSERT_EQ(gun->getTargets().size(), 2u);
        }
    }
    ASSERT_FALSE(live(creep));
    // Right after the escape, before the next targeting pass: the other creep went too.
    EXPECT_TRUE(gun->getTargets().empty());
    host().update(0.02f);
    EXPECT_EQ(gun->getTargets().size(), 1u) << "and is taken again next frame";
}

// A unit whose frame step takes other units off the board, or clears the board, before
// their turn: the frame goes on safely (the sanitizer build catches a freed unit), the
// removed units are still stepped in the frame they started, and a cleared board's
// frame steps nobody after the clearing unit.
class Meddler : public Unit {
public:
    std::function<void()> onStep;
    void update(float dt) override {
        Unit::update(dt);
        if (onStep) std::exchange(onStep, nullptr)();
    }
};

class Counted : public Unit {
public:
    int* steps = nullptr;
    void update(float dt) override {
        Unit::update(dt);
        ++*steps;
    }
};

TEST_F(Deaths, UnitsTakenOffTheBoardMidFrameStayValidUntilItEnds) {
    for (const bool clearBoard : {false, true}) {
        SCOPED_TRACE(clearBoard ? "board cleared" : "units removed");
        auto meddler = make_intrusive<Meddler>();
        ASSERT_TRUE(meddler->init("ini/units", "walker.xml"));
        board().addUnit(meddler);
        int steps = 0;
        std::vector<Unit*> later;
        for (int i = 0; i < 3; ++i) {
            auto unit = make_intrusive<Counted>();
            ASSERT_TRUE(unit->init("ini/units", "walker.xml"));
            unit->steps = &steps;
            board().addUnit(unit);
            later.push_back(unit.get());  // the board holds the only handles
        }
        GameBoard& b = board();
        meddler->onStep = [&b, later, clearBoard] {
            if (clearBoard) b.clear();
            else
                for (Unit* unit : later) {
                    b.eraseUnit(unit);
                    b.remove(unit);
                }
        };
        meddler = nullptr;
        host().update(0.1f);
        EXPECT_EQ(steps, clearBoard ? 0 : 3);
        for (Unit* unit : later)
            EXPECT_TRUE(std::none_of(board().units().begin(), board().units().end(),
                                     [unit](const UnitPointer& u) { return u.get() == unit; }));
        host().update(0.1f);
        EXPECT_EQ(steps, clearBoard ? 0 : 3) << "off the board, never stepped again";
    }
}

}  // namespace
