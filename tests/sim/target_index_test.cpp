// The targeting index: it must hand the full tests every unit that can pass them, in
// board order, whatever the geometry (cell borders, units off the map, odd radii), keep
// up with moves and changes of side as they happen, and leave the board choosing exactly
// what the walk over every unit chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "CrowdBattle.h"
#include "battle/GameBoard.h"
#include "battle/RouteGeometry.h"
#include "battle/TargetIndex.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

UnitPointer bareUnit(UnitType type, const bw::Vec2& at, uint64_t sequence) {
    UnitPointer unit = make_intrusive<Unit>();
    unit->setType(type);
    unit->setPosition(at);
    unit->setBoardSequence(sequence);
    return unit;
}

std::vector<uint64_t> sequences(const std::vector<Unit*>& units) {
    std::vector<uint64_t> out;
    for (const Unit* u : units) out.push_back(u->getBoardSequence());
    return out;
}

class TargetIndexTest : public ::testing::Test {
protected:
    void SetUp() override { index.reset(bw::Size(1000, 600)); }
    Unit* add(UnitType type, const bw::Vec2& at) {
        units.push_back(bareUnit(type, at, ++sequence));
        index.insert(units.back().get());
        return units.back().get();
    }
    // Declared first: the units outlive the index that watches them.
    std::vector<UnitPointer> units;
    TargetIndex index;
    uint64_t sequence = 0;
};

TEST_F(TargetIndexTest, CandidatesFromSeveralCellsComeInBoardOrder) {
    // Filed so that a walk over the cells row by row would meet them in another order.
    add(UnitType::creep, {700, 500});
    add(UnitType::creep, {100, 100});
    add(UnitType::creep, {400, 300});
    add(UnitType::creep, {130, 110});
    add(UnitType::creep, {650, 120});
    const std::vector<Unit*>& found = index.query({400, 300}, 2000, 1);
    EXPECT_EQ(sequences(found), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
}

TEST_F(TargetIndexTest, OnlyTheShootersOwnSideIsLeftOut) {
    add(UnitType::creep, {500, 300});                    // side 2
    add(UnitType::tower, {510, 300});                    // side 1
    add(UnitType::none, {520, 300});                     // side 0
    add(static_cast<UnitType>(0x301), {530, 300});      // side 3, shares the last bucket
    add(static_cast<UnitType>(0x402), {540, 300});      // side 4, too
    struct Case {
        int excluded;
        std::vector<uint64_t> expected;
    };
    const Case cases[] = {{1, {1, 3, 4, 5}}, {2, {2, 3, 4, 5}}, {0, {1, 2, 4, 5}},
                          {3, {1, 2, 3, 4, 5}}, {7, {1, 2, 3, 4, 5}}, {TargetIndex::kAllSides, {1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excluded);
        EXPECT_EQ(sequences(index.query({500, 300}, 100, c.excluded)), c.expected);
    }
}

TEST_F(TargetIndexTest, UnitsOffTheMapAreStillFound) {
    // Area damage has no area test: a unit beyond the border can be hit.
    add(UnitType::creep, {-40, 300});
    add(UnitType::creep, {1060, 300});
    add(UnitType::creep, {500, -30});
    add(UnitType::creep, {500, 650});
    EXPECT_EQ(sequences(index.query({10, 300}, 60, 1)), (std::vector<uint64_t>{1}));
    EXPECT_EQ(sequences(index.query({990, 300}, 80, 1)), (std::vector<uint64_t>{2}));
    EXPECT_EQ(sequences(index.query({500, 5}, 60, 1)), (std::vector<uint64_t>{3}));
    EXPECT_EQ(sequences(index.query({500, 595}, 90, 1)), (std::vector<uint64_t>{4}));
}

TEST_F(TargetIndexTest, MovesAndChangesOfSideAreFiledAtOnce) {
    Unit* creep = add(UnitType::creep, {100, 100});
    Unit* bullet = add(UnitType::bullet, {105, 100});
    EXPECT_EQ(sequences(index.query({100, 100}, 30, 1)), (std::vector<uint64_t>{1}));
    creep->setPosition(900, 500);
    EXPECT_TRUE(index.query({100, 100}, 30, 1).empty());
    EXPECT_EQ(sequences(index.query({900, 500}, 30, 1)), (std::vector<uint64_t>{1}));
    creep->setPositionX(880);  // the single-axis setters move it too
    EXPECT_EQ(sequences(index.query({880, 500}, 5, 1)), (std::vector<uint64_t>{1}));
    // A projectile that takes its shooter's side (here the enemy's) joins that bucket.
    bullet->setType(UnitType::creep);
    EXPECT_EQ(sequences(index.query({100, 100}, 30, 1)), (std::vector<uint64_t>{2}));
    EXPECT_TRUE(index.query({100, 100}, 30, 2).empty());
    EXPECT_TRUE(index.consistent());
}

// A unit moves within the cell it is filed in without the index hearing of it; every
// step over a cell border, onto one exactly, off the map or back is filed at once.
TEST_F(TargetIndexTest, StepsOverCellBordersAreFiledAtOnce) {
    Unit* creep = add(UnitType::creep, {10, 100});
    const bw::Vec2 stops[] = {{63.99f, 100},  {64, 100},       {63.999996f, 100},        {-0.0f, 100},
                              {-50, -50},     {5000, 5000},    {960, 576},               {959.99994f, 575.99994f},
                              {NAN, 100},     {100, 100},      {1000, 600},              {0, 0}};
    for (const bw::Vec2& stop : stops) {
        SCOPED_TRACE(testing::Message() << stop.x << "," << stop.y);
        creep->setPosition(stop);
        EXPECT_TRUE(index.consistent());
        if (!std::isnan(stop.x)) {
            EXPECT_EQ(sequences(index.query(stop, 1, 1)), (std::vector<uint64_t>{1}));
        }
    }
    // A walker in small steps, there and back over several cells.
    for (float x = 10; x < 300; x += 0.7f) {
        creep->setPosition(x, 130 + x / 5);
        ASSERT_TRUE(index.consistent()) << x;
    }
    for (float x = 300; x > 10; x -= 0.9f) {
        creep->setPosition(x, 130 + x / 5);
        ASSERT_TRUE(index.consistent()) << x;
    }
}

// What a query would cost (its cells, in the sides that hold units) follows every filing,
// change of side and removal, so the board can choose the walk on a nearly empty map.
TEST_F(TargetIndexTest, OnlySidesHoldingUnitsCountTowardsTheCellsAQueryVisits) {
    const bw::Vec2 at(500, 300);
    EXPECT_EQ(index.cellsToVisit(at, 100, 1), 0u);
    Unit* creep = add(UnitType::creep, {100, 100});
    const size_t box = index.cellsToVisit(at, 100, 1);
    EXPECT_GT(box, 1u);
    EXPECT_EQ(index.cellsToVisit(at, 100, 2), 0u);   // the creeps' own side left out
    EXPECT_EQ(index.cellsToVisit(at, 100, TargetIndex::kAllSides), box);
    Unit* tower = add(UnitType::tower, {900, 500});
    EXPECT_EQ(index.cellsToVisit(at, 100, TargetIndex::kAllSides), 2 * box);
    EXPECT_EQ(index.cellsToVisit(at, 1e7f, 1), 10u * 16u);  // the whole 16 x 10 grid
    EXPECT_EQ(index.cellsToVisit({NAN, 0}, 100, 1), 0u);
    creep->setType(UnitType::tower);
    EXPECT_EQ(index.cellsToVisit(at, 100, 1), 0u);
    EXPECT_TRUE(index.erase(tower));
    EXPECT_EQ(index.cellsToVisit(at, 100, 2), box);
    EXPECT_TRUE(index.consistent());
    index.clear();
    EXPECT_EQ(index.cellsToVisit(at, 100, TargetIndex::kAllSides), 0u);
}

TEST_F(TargetIndexTest, ErasedUnitsAreNoLongerWatched) {
    Unit* creep = add(UnitType::creep, {100, 100});
    EXPECT_TRUE(index.erase(creep));
    EXPECT_EQ(creep->getBoardWatcher(), nullptr);
    EXPECT_FALSE(index.erase(creep));
    creep->setPosition(200, 200);  // nobody is told any more
    EXPECT_TRUE(index.query({200, 200}, 50, 1).empty());
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.consistent());
}

TEST_F(TargetIndexTest, AnIndexThatGoesAwayLetsGoOfItsUnits) {
    UnitPointer survivor = bareUnit(UnitType::creep, {50, 50}, 99);
    {
        TargetIndex shortLived;
        shortLived.reset(bw::Size(200, 200));
        shortLived.insert(survivor.get());
        EXPECT_EQ(survivor->getBoardWatcher(), &shortLived);
    }
    EXPECT_EQ(survivor->getBoardWatcher(), nullptr);
    survivor->setPosition(60, 60);  // under the sanitizers: no use of the gone index
}

// Every unit the single-precision ellipse test accepts must be among the candidates.
TEST_F(TargetIndexTest, NoUnitTheRangeTestAcceptsIsLeftOut) {
    bw::Rand48 random(11);
    auto draw = [&](double lo, double hi) { return static_cast<float>(lo + (hi - lo) * random.next01()); };
    for (int i = 0; i < 600; ++i) {
        // Many on cell borders (multiples of the cell size) and beyond the map.
        const bool onGrid = i % 3 == 0;
        const float x = onGrid ? 64.0f * static_cast<float>(random.next31() % 17) : draw(-100, 1100);
        const float y = onGrid ? 64.0f * static_cast<float>(random.next31() % 11) : draw(-100, 700);
        add(i % 2 ? UnitType::creep : UnitType::hero, {x, y});
    }
    const float radii[] = {0.0f, 0.5f, 63.999f, 64.0f, 100.0f, -150.0f, 333.3f, 5000.0f, 2.0e6f,
                           std::numeric_limits<float>::infinity()};
    for (float radius : radii) {
        for (int q = 0; q < 60; ++q) {
            const bw::Vec2 center = q % 2 ? units[static_cast<size_t>(q * 7) % units.size()]->getPosition()
                                          : bw::Vec2(draw(-50, 1050), draw(-50, 650));
            const std::vector<Unit*> found = index.query(center, radius, TargetIndex::kAllSides);
            ASSERT_TRUE(std::is_sorted(found.begin(), found.end(), [](const Unit* a, const Unit* b) {
                return a->getBoardSequence() < b->getBoardSequence();
            }));
            for (const UnitPointer& unit : units) {
                if (!checkRadiusByEllipse(center, unit->getPosition(), radius)) continue;
                ASSERT_NE(std::find(found.begin(), found.end(), unit.get()), found.end())
                    << "radius " << radius << " around " << center.x << "x" << center.y << " misses "
                    << unit->getPositionX() << "x" << unit->getPositionY();
            }
        }
    }
    // Nothing is within a NaN range.
    EXPECT_TRUE(index.query({500, 300}, std::nanf(""), TargetIndex::kAllSides).empty());
    EXPECT_TRUE(index.query({std::nanf(""), 300}, 100, TargetIndex::kAllSides).empty());
}

// ---- on the board -------------------------------------------------------------------------------

class CrowdedBoard : public ::testing::TestWithParam<bool> {
protected:
    // The crowd's roads with nobody on them, targeting by index or by walk.
    static CrowdSetup emptyRoads() {
        CrowdSetup setup;
        setup.creeps = 0;
        setup.idleTowers = 0;
        setup.busyTowers = 0;
        setup.index = GetParam();
        return setup;
    }
    bw::LogCapture quiet;
};

// The oldest creep in range first, even when a younger one stands in a cell met earlier.
TEST_P(CrowdedBoard, TheOldestCreepInRangeIsTakenWhicheverCellItIsIn) {
    CrowdBattle battle(emptyRoads());
    GameBoard& board = battle.board();
    const std::vector<TripleRoute>& routes = board.getCreepsRoutes();
    UnitPointer older = board.createCreep("grunt", routes[1].main, {760, 350}, 1, 1);
    UnitPointer younger = board.createCreep("grunt", routes[1].main, {640, 350}, 1, 1);
    UnitPointer tower = board.buildTower("shooter", 1, nullptr);
    tower->setPosition(700, 350);
    board.addUnit(tower);
    board.refreshTargetsForTowers();
    ASSERT_EQ(tower->getTargets().size(), 1u);
    EXPECT_EQ(tower->getTargets().front().get(), older.get());
}

TEST_P(CrowdedBoard, HealedUnitsComeBackAtTheEndOfTheBoardOrder) {
    CrowdBattle battle(emptyRoads());
    GameBoard& board = battle.board();
    const std::vector<TripleRoute>& routes = board.getCreepsRoutes();
    UnitPointer first = board.createCreep("grunt", routes[1].main, {700, 350}, 1, 1);
    UnitPointer second = board.createCreep("grunt", routes[1].main, {705, 350}, 1, 1);
    // The first dies, is healed during its death and rejoins the board after the second.
    first->setCurrentHealth(0);
    battle.frame();
    first->setCurrentHealth(10);
    battle.frame();
    ASSERT_EQ(board.units().size(), 2u);
    EXPECT_EQ(board.units().back().get(), first.get());
    EXPECT_GT(first->getBoardSequence(), second->getBoardSequence());
    UnitPointer tower = board.buildTower("shooter", 1, nullptr);
    tower->setPosition(700, 380);
    board.addUnit(tower);
    board.refreshTargetsForTowers();
    ASSERT_EQ(tower->getTargets().size(), 1u);
    EXPECT_EQ(tower->getTargets().front().get(), second.get());
}

INSTANTIATE_TEST_SUITE_P(IndexAndWalk, CrowdedBoard, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "index" : "walk"; });

struct CrowdOutcome {
    uint64_t hash = 0;
    size_t alive = 0;
    int killed = 0, escaped = 0;
    float areaScores = 0;
    bool consistent = true;
};

CrowdOutcome playCrowd(bool index, int frames) {
    bw::LogCapture quiet;
    CrowdSetup setup;
    setup.creeps = 400;
    setup.speedRate = 2;
    setup.index = index;
    CrowdBattle battle(setup);
    CrowdOutcome out;
    for (int f = 0; f < frames; ++f) {
        battle.frame();
        if (index && f % 50 == 0) out.consistent = out.consistent && battle.board().targetIndex().consistent();
    }
    out.hash = battle.traceHash();
    out.alive = battle.board().units().size();
    out.killed = battle.board().creepsKilled();
    out.escaped = battle.board().creepsEscaped();
    out.areaScores = battle.board().getLevelScores();
    return out;
}

TEST(CrowdedBattle, TheIndexAndTheWalkPlayTheSameBattle) {
    const CrowdOutcome walk = playCrowd(false, 1500);
    const CrowdOutcome indexed = playCrowd(true, 1500);
    // The battle really was crowded and busy: kills, area kills (only they score) and
    // creeps through.
    EXPECT_GT(walk.killed, 20);
    EXPECT_GT(walk.areaScores, 0);
    EXPECT_GT(walk.escaped, 0);
    EXPECT_EQ(indexed.hash, walk.hash);
    EXPECT_EQ(indexed.killed, walk.killed);
    EXPECT_EQ(indexed.escaped, walk.escaped);
    EXPECT_EQ(indexed.alive, walk.alive);
    EXPECT_EQ(indexed.areaScores, walk.areaScores);
    EXPECT_TRUE(indexed.consistent);
}

TEST(CrowdedBattle, SwitchingTheIndexMidBattleChangesNothing) {
    bw::LogCapture quiet;
    CrowdSetup setup;
    setup.creeps = 200;
    // One after the other: battles share the process-wide counters.
    uint64_t switched = 0, steady = 0;
    {
        CrowdBattle battle(setup);
        for (int f = 0; f < 600; ++f) {
            if (f % 100 == 0) battle.board().setTargetingIndex(f % 200 != 0);
            battle.frame();
        }
        switched = battle.traceHash();
    }
    {
        CrowdBattle battle(setup);
        for (int f = 0; f < 600; ++f) battle.frame();
        steady = battle.traceHash();
    }
    EXPECT_EQ(switched, steady);
}

// Below its size the board lets the index go and walks; from it on, every unit is filed
// again. Going back and forth in the middle of a battle plays it as the walk does.
TEST(CrowdedBattle, TheIndexIsKeptOnlyFromItsSizeOnAndPlaysAsTheWalk) {
    bw::LogCapture quiet;
    CrowdSetup setup;
    setup.creeps = 200;
    uint64_t sized = 0, walked = 0;
    {
        CrowdBattle battle(setup);
        GameBoard& board = battle.board();
        for (int f = 0; f < 600; ++f) {
            if (f % 100 == 0) {
                const bool small = f % 200 == 0;
                board.setTargetingIndexFrom(small ? 2 * board.units().size() + 1 : board.units().size());
                EXPECT_EQ(board.targetIndex().size(), small ? 0u : board.units().size()) << "frame " << f;
                // Half the size again before a filed index is let go.
                if (!small) board.setTargetingIndexFrom(2 * board.units().size());
                EXPECT_EQ(board.targetIndex().size(), small ? 0u : board.units().size()) << "frame " << f;
            }
            battle.frame();
        }
        EXPECT_TRUE(board.targetIndex().consistent());
        sized = battle.traceHash();
    }
    {
        setup.index = false;
        CrowdBattle battle(setup);
        for (int f = 0; f < 600; ++f) battle.frame();
        walked = battle.traceHash();
    }
    EXPECT_EQ(sized, walked);
}

}  // namespace
