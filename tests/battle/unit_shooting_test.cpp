// Shots, projectiles, facing and drawing order.
#include <gtest/gtest.h>

#include "UnitTestSupport.h"

namespace {

// Fires shots by calling on_shoot(index) directly and checks where their effect lands. What a shot
// does depends on the shooter: without a bullet it damages the captured targets at once, with one
// it asks for a projectile and hands that to the host, a sector shooter passes itself to the host,
// and a unit of type bullet does nothing. turn() takes the facing from the captured target, and
// the facing chooses both the event names and the projectile's offset, so a test that depends on
// an angle captures and turns before it shoots.
class UnitShooting : public UnitTest {
protected:
    void TearDown() override {
        // The factory is static, so it would outlive the test, along with its references to the
        // test's local variables.
        Unit::setProjectileFactory(nullptr);
        UnitTest::TearDown();
    }
    IntrusivePtr<Unit> victim(const std::string& file, const bw::Vec2& at) {
        auto unit = unitFrom("<unit name=\"target\" unittype=\"creep\" health=\"100\"/>", file);
        if (unit) unit->setPosition(at);
        return unit;
    }
    static std::string shootEvents(std::initializer_list<int> angles) {
        std::vector<std::string> names = {"on_shoot", "on_shoot0", "on_shoot1"};
        for (int angle : angles) {
            const std::string a = std::to_string(angle);
            names.insert(names.end(), {"on_shoot0_byangle" + a, "on_shoot1_byangle" + a, "on_shoot_byangle" + a});
        }
        return recordingEvents(names);
    }
    // Facings a quarter turn apart. A direction in between goes to a near one: from (100, 100), a
    // target at (300, 110) gives 0.
    static constexpr const char* kAngles =
        "<mover><params><allowangles value=\"0,90,180,270\"/><thresold value=\"46\"/></params></mover>";
};

TEST_F(UnitShooting, InstantHitsStrikeEveryTargetInOrder) {
    auto gun = unitFrom("<unit name=\"gun\" unittype=\"tower\" effect_on_shoot=\"spark\">"
                        "<effects><positive damage=\"10\"/></effects></unit>");
    auto a = victim("a.xml", {100, 0});
    auto b = victim("b.xml", {0, 100});
    gun->capture_targets({a, b});
    gun->on_shoot(0);
    EXPECT_FLOAT_EQ(a->getCurrentHealth(), 90);
    EXPECT_FLOAT_EQ(b->getCurrentHealth(), 90);
    // One effect per target, in the order of capture.
    ASSERT_EQ(host.effects.size(), 2u);
    EXPECT_EQ(host.effects[0].target, a.get());
    EXPECT_EQ(host.effects[1].target, b.get());
}

TEST_F(UnitShooting, ShotEventsCarryTheShotIndexAndTheLastAngle) {
    auto gun =
        unitFrom("<unit name=\"gun\" unittype=\"tower\">" + std::string(kAngles) + shootEvents({-1, 180}) + "</unit>");
    // No turn has happened, so the angle in the names is -1. The events run in a fixed order: the
    // shot, the shot index, the index with the angle, the angle alone.
    gun->on_shoot(1);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_shoot", "on_shoot1", "on_shoot1_byangle-1",
                                                       "on_shoot_byangle-1"}));
    auto left = victim("left.xml", {-100, 0});
    gun->capture_targets({left});
    gun->turn();
    // Empties the journal, so that the next check sees the shot alone.
    takeJournal();
    gun->on_shoot(0);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_shoot", "on_shoot0", "on_shoot0_byangle180",
                                                       "on_shoot_byangle180"}));
}

TEST_F(UnitShooting, ProjectilesStartAtTheOffsetOfTheCurrentFacing) {
    struct Made {
        std::string description;
        Unit* shooter;
        Unit* target;
        float rotation;
        bw::Vec2 start;
    };
    std::vector<Made> made;
    Unit::setProjectileFactory([&](const std::string& description, Unit* shooter, Unit* target, float rotation,
                                   const bw::Vec2& start) -> IntrusivePtr<Unit> {
        made.push_back({description, shooter, target, rotation, start});
        auto projectile = make_intrusive<Unit>();
        // Made as a bullet on purpose, so the check for the tower kind below proves that the
        // shooter changed it.
        projectile->setType(UnitType::bullet);
        return projectile;
    });
    auto gun = unitFrom("<unit name=\"gun\" unittype=\"creep\" level=\"3\" bullet=\"ini/units/ball.xml\""
                        " bullet_params=\"0,15,10x20|90,100,0x-30\">" +
                        std::string(kAngles) + "</unit>");
    gun->setPosition(bw::Vec2(200, 200));
    auto below = victim("below.xml", {200, 100});
    gun->capture_targets({below});
    gun->turn();
    // The target is straight below, which is 90, so the second entry of bullet_params applies:
    // rotation 100 and offset (0, -30), which moves the start from (200, 200) to (200, 170).
    ASSERT_EQ(gun->getMover().getCurrentAngle(), 90u);
    gun->on_shoot(0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].description, "ini/units/ball.xml");
    EXPECT_EQ(made[0].shooter, gun.get());
    EXPECT_EQ(made[0].target, below.get());
    EXPECT_FLOAT_EQ(made[0].rotation, 100);
    EXPECT_EQ(made[0].start, bw::Vec2(200, 170));
    ASSERT_EQ(host.added.size(), 1u);
    // Whatever the shooter is, a projectile leaves as the tower kind, at the shooter's level.
    EXPECT_EQ(host.added[0]->getType(), UnitType::tower);
    EXPECT_EQ(host.added[0]->getLevel(), 3u);
    EXPECT_FLOAT_EQ(below->getCurrentHealth(), 100);  // the projectile hits, not the shot

    // No entry for the facing: no offset, no rotation.
    gun->getMover().setCurrentAngle(180);
    gun->on_shoot(1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FLOAT_EQ(made[1].rotation, 0);
    EXPECT_EQ(made[1].start, bw::Vec2(200, 200));
}

TEST_F(UnitShooting, AShotWithoutAProjectileIsSkipped) {
    auto gun = unitFrom("<unit name=\"gun\" unittype=\"tower\" bullet=\"ini/units/missing.xml\">"
                        "<effects><positive damage=\"10\"/></effects></unit>");
    auto a = victim("a.xml", {100, 0});
    auto b = victim("b.xml", {0, 100});
    gun->capture_targets({a, b});
    bw::LogCapture log;
    // This shot runs before the test sets a factory, the next one with a factory that returns
    // nothing. Neither falls back to an instant hit, so both targets keep their 100.
    gun->on_shoot(0);
    Unit::setProjectileFactory([](const std::string&, Unit*, Unit*, float, const bw::Vec2&) {
        return IntrusivePtr<Unit>();
    });
    gun->on_shoot(1);
    EXPECT_TRUE(host.added.empty());
    EXPECT_FLOAT_EQ(a->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(b->getCurrentHealth(), 100);
    EXPECT_EQ(log.count("[ini/units/missing.xml]"), 1u);  // reported once, not per shot
}

TEST_F(UnitShooting, ProjectilesDoNotShoot) {
    auto ball = unitFrom("<unit unittype=\"bullet\">" + shootEvents({-1}) + "<effects><positive damage=\"10\"/>"
                         "</effects></unit>");
    auto a = victim("a.xml", {100, 0});
    ball->capture_targets({a});
    ball->on_shoot(0);
    EXPECT_FLOAT_EQ(a->getCurrentHealth(), 100);
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(UnitShooting, SectorShootersLeaveTheHitsToTheBattle) {
    auto mortar = unitFrom("<unit name=\"mortar\" unittype=\"tower\" damagebysector=\"yes\">"
                           "<effects><positive damage=\"10\"/></effects></unit>");
    auto a = victim("a.xml", {100, 0});
    mortar->capture_targets({a});
    mortar->on_shoot(0);
    EXPECT_EQ(host.sectorAttackers, (std::vector<Unit*>{mortar.get()}));
}

TEST_F(UnitShooting, FacingFollowsTheMainTargetAndReportsTheTurnDirection) {
    auto gun = unitFrom("<unit name=\"gun\" unittype=\"tower\">" + std::string(kAngles) +
                        recordingEvents({"on_rotate0", "on_rotate90", "on_rotate270", "on_rotate_l", "on_rotate_r"}) +
                        "</unit>");
    gun->setPosition(bw::Vec2(100, 100));
    auto target = victim("t.xml", {200, 100});
    gun->capture_targets({target});
    struct Step {
        bw::Vec2 at;
        std::vector<std::string> events;
    };
    // Angles grow from 0 at the right through 90 below to 270 above. The letter follows the plain
    // numbers: r when the angle gets larger, as from 90 to 270, and l when it gets smaller, as
    // from 270 to 0. A step that keeps the angle runs no event.
    const Step steps[] = {
        {{200, 100}, {"on_rotate0", "on_rotate_r"}},   // from none to right
        {{100, 0}, {"on_rotate90", "on_rotate_r"}},    // down
        {{100, 50}, {}},                               // still down
        {{100, 300}, {"on_rotate270", "on_rotate_r"}}, // up
        {{300, 110}, {"on_rotate0", "on_rotate_l"}},   // back to the right
    };
    for (const Step& step : steps) {
        target->setPosition(step.at);
        gun->turn();
        EXPECT_EQ(takeJournal(), step.events) << step.at.x << "," << step.at.y;
    }
    gun->capture_targets({});
    gun->turn();  // no target: nothing
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(gun->getLastAngle(), 0);
}

TEST_F(UnitShooting, DrawingOrderPutsFlyersAboveAndLowerUnitsInFront) {
    auto walker = unitFrom("<unit unitlayer=\"earth\" additionalZorder=\"3\"/>", "walker.xml");
    auto flyer = unitFrom("<unit unitlayer=\"sky\"/>", "flyer.xml");
    walker->on_mover(bw::Vec2(10, 120.7f), bw::Vec2(1, 0));
    flyer->on_mover(bw::Vec2(10, 500), bw::Vec2(1, 0));
    EXPECT_EQ(walker->getPosition(), bw::Vec2(10, 120.7f));
    // The fraction is cut off: 120.7 counts as 120, and the extra 3 gives -117. A lower y gives a
    // higher order, so that unit is drawn in front.
    EXPECT_EQ(walker->getLocalZOrder(), -120 + 3);
    // The flyer stays far above the walker even though its y of 500 is much higher.
    EXPECT_EQ(flyer->getLocalZOrder(), 8500);
}

}  // namespace
