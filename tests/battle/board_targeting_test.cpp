// Which units a shooter takes as targets: board order and keeping valid targets, the
// elliptic range, the map border, sides, layers and damage sectors.
#include "BattleTestSupport.h"

namespace {

// Puts towers and creeps at chosen coordinates on a live board and asks it who may be shot. The
// fixture starts a battle on a quiet wave, and the tests then call the board directly, without
// running frames in between. One test goes through refreshTargetsForTowers and reads the resulting
// list; the others use a single check, or apply damage and compare health and score. Loops that
// create units erase them again, so one case does not see another's creep.
class Targeting : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeLevel(0, level("startscore=\"0\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"", quietWave()));
        start(0);
    }
    // Keeps the order of getTargets(), so comparing with a braced list checks the sequence as well
    // as the members. The raw pointers own nothing; the UnitPointers held by the test keep the
    // units alive.
    std::vector<Unit*> targetsOf(const UnitPointer& shooter) {
        std::vector<Unit*> out;
        for (const auto& t : shooter->getTargets()) out.push_back(t.get());
        return out;
    }
};

TEST_F(Targeting, OldestFirstKeepsValidTargetsAndFillsUpInBoardOrder) {
    // A tower taking two targets; A, B and C created in that order, all in range.
    UnitPointer tower = put("towers/gun1.xml", {500, 300});
    UnitPointer a = put("walker.xml", {520, 300});
    UnitPointer b = put("walker.xml", {540, 300});
    UnitPointer c = put("walker.xml", {560, 300});

    board().refreshTargetsForTowers();
    // C is in range too, 60 from the tower, but both slots are taken by units created earlier.
    EXPECT_EQ(targetsOf(tower), (std::vector<Unit*>{a.get(), b.get()}));

    a->setCurrentHealth(0);  // A dies: C moves up
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(tower), (std::vector<Unit*>{b.get(), c.get()}));

    b->setPosition({900, 300});  // B leaves the range; nobody else is in it
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(tower), (std::vector<Unit*>{c.get()}));
}

// The border test reuses this with offset as the absolute position and inRange as "may be
// targeted".
struct RangeCase {
    const char* what;
    bw::Vec2 offset;  // from the tower, whose radius is 100
    bool inRange;
};

// The vertical distance counts 1.5 times before the length is compared with the radius. {60, 50}
// becomes 60 and 75, about 96 long and inside 100; {70, 50} comes to about 102.6 and is outside.
TEST_F(Targeting, RangeIsAnEllipseFlattenedByOneAndAHalf) {
    const RangeCase cases[] = {
        {"on the border to the side", {100, 0}, true},
        {"just beyond the side", {100.5f, 0}, false},
        {"on the border above (100 / 1.5)", {0, 66.6f}, true},
        {"0.8 r above (1.2 r after flattening)", {0, 80}, false},
        {"inside on a diagonal", {60, 50}, true},
        {"outside on a diagonal", {70, 50}, false},
    };
    UnitPointer tower = put("towers/gun1.xml", {500, 300});
    for (const RangeCase& c : cases) {
        UnitPointer creep = put("walker.xml", bw::Vec2(500, 300) + c.offset);
        EXPECT_EQ(board().checkAvailableTarget(creep.get(), tower.get()), c.inRange) << c.what;
        board().eraseUnit(creep.get());
    }
}

// The margin is exclusive: 5 is refused, 6 accepted. The expected values imply a map of 1366 by
// 768, from 1361 + 5 and 763 + 5.
TEST_F(Targeting, UnitsWithinFiveOfTheMapBorderCannotBeTargeted) {
    const RangeCase cases[] = {
        {"x = 5", {5, 400}, false},          {"x = 6", {6, 400}, true},
        {"5 from the right", {1361, 400}, false}, {"6 from the right", {1360, 400}, true},
        {"y = 5", {50, 5}, false},           {"5 from the top", {50, 763}, false},
    };
    for (const RangeCase& c : cases) {
        UnitPointer creep = put("walker.xml", c.offset);
        EXPECT_EQ(board().checkTargetByArea(creep.get()), c.inRange) << c.what;
        board().eraseUnit(creep.get());
    }
}

TEST_F(Targeting, SidesLayersAndCreepShooters) {
    UnitPointer tower = put("towers/gun1.xml", {500, 300});  // allows earth only
    UnitPointer other = put("towers/gun1.xml", {520, 300});
    UnitPointer walker = put("walker.xml", {540, 300});
    UnitPointer flyer = put("flyer.xml", {540, 310});
    EXPECT_TRUE(board().checkAvailableTarget(walker.get(), tower.get()));
    EXPECT_FALSE(board().checkAvailableTarget(other.get(), tower.get())) << "same side";
    // In range as well: 40 across and 10 up, which flattens to 15, is about 43 from the tower.
    EXPECT_FALSE(board().checkAvailableTarget(flyer.get(), tower.get())) << "sky is not allowed";
    EXPECT_FALSE(board().checkAvailableTarget(tower.get(), walker.get())) << "creeps get no targets from the board";
    EXPECT_FALSE(board().checkAvailableTarget(tower.get(), tower.get()));

    struct LayerCase {
        std::vector<UnitLayer> allowed;
        bool sky;
    } layers[] = {{{}, true}, {{UnitLayer::earth}, false}, {{UnitLayer::any}, true},
                  {{UnitLayer::earth, UnitLayer::sky}, true}};
    // An empty list admits the sky just as UnitLayer::any does; a list naming earth alone shuts it
    // out.
    for (const LayerCase& c : layers) {
        tower->setAllowTargets(c.allowed);
        EXPECT_EQ(GameBoard::checkTargetByUnitLayer(flyer.get(), tower.get()), c.sky) << c.allowed.size();
    }
}

// The sector is the largest difference allowed from lastAngle, not the full width: facing 90, a
// target at 0 is hit with a sector of 90 and missed with 45.
struct SectorCase {
    int lastAngle;  // -1: the unit is moving
    bw::Vec2 offset;
    float sector;
    bool hit;
};

TEST_F(Targeting, SectorAnglesWithoutWrapAround) {
    const SectorCase cases[] = {
        {-1, {100, 1}, 5, true},     // -1 counts as 359; the target is at 359.4
        {-1, {100, 0}, 5, false},    // 0 is 359 away from 359
        {0, {100, 0}, 0, true},
        {90, {0, -100}, 10, true},   // down is 90
        {90, {100, 0}, 45, false},
        {90, {100, 0}, 90, true},    // the border counts
        {350, {100, -17.6f}, 30, false},  // 350 and 10 are 340 apart
    };
    for (const SectorCase& c : cases) {
        UnitPointer tower = put("towers/blaster1.xml", {500, 300});
        tower->setDamageBySectorAngle(c.sector);
        if (c.lastAngle >= 0) {
            tower->getMover().setCurrentAngle(static_cast<unsigned>(c.lastAngle));
            // This call makes the mover's current angle the last angle. The direction passed does
            // not decide it: {1, 0} stays the same while the assert below expects 0, 90 or 350.
            tower->on_mover(tower->getPosition(), {1, 0});
        }
        ASSERT_EQ(tower->getLastAngle(), c.lastAngle);
        UnitPointer creep = put("walker.xml", bw::Vec2(500, 300) + c.offset);
        EXPECT_EQ(GameBoard::checkTargetBySector(creep.get(), tower.get()), c.hit)
            << c.lastAngle << " " << c.offset.x << "x" << c.offset.y;
        // With the sector switched off, even the cases that missed above must pass.
        tower->setDamageBySector(false);
        EXPECT_TRUE(GameBoard::checkTargetBySector(creep.get(), tower.get())) << "no sector: everything";
        board().eraseUnit(creep.get());
        board().eraseUnit(tower.get());
    }
}

TEST_F(Targeting, AreaDamageScoresOnlyTheBlastThatKills) {
    // Health 10 creeps; the blaster hits for 20 within its radius, every side enemy.
    UnitPointer blaster = put("towers/blaster1.xml", {500, 300});
    UnitPointer near = put("walker.xml", {540, 300});
    UnitPointer far = put("walker.xml", {700, 300});
    UnitPointer friendTower = put("towers/gun1.xml", {520, 300});

    board().applyDamageBySector(blaster.get());
    EXPECT_LE(near->getCurrentHealth(), 0);
    EXPECT_GT(far->getCurrentHealth(), 0) << "out of the blast";
    EXPECT_EQ(friendTower->getCurrentHealth(), friendTower->getHealth()) << "same side";
    // (full health 10 + armor 0) / (level 1 + 1)
    EXPECT_FLOAT_EQ(board().getLevelScores(), 5.0f);

    // A second blast in the same frame finds the creep dead but still on the board.
    board().applyDamageBySector(blaster.get());
    // Still 5, not 10: a creep that is already dead scores nothing when it is hit again.
    EXPECT_FLOAT_EQ(board().getLevelScores(), 5.0f);
}

// The damage goes from the gun straight to the creep, without the board's applyDamageBySector. The
// same kind of creep that scores 5 when killed by a blast leaves the score at 0 here.
TEST_F(Targeting, DirectKillsAddNothingToTheScore) {
    UnitPointer gun = put("towers/gun1.xml", {500, 300});
    UnitPointer creep = put("walker.xml", {540, 300});
    gun->applyDamageToTarget(creep.get());
    gun->applyDamageToTarget(creep.get());
    EXPECT_LE(creep->getCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(board().getLevelScores(), 0.0f);
}

}  // namespace
