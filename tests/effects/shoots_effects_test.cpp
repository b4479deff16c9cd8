// Hit effects: what each kind puts on the field, the no-stacking rules, and how effects
// go away when their units leave.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

#include "EffectsTestSupport.h"
#include "battlescreen/ShootsEffectsKinds.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace {

float distance(const bw::Vec2& a, const bw::Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Counts by dynamic type, so a node of a class derived from Kind is counted as well.
template <class Kind>
int countOf(const std::vector<IntrusivePtr<bw::Node>>& nodes) {
    int n = 0;
    for (const auto& node : nodes) n += dynamic_cast<Kind*>(node.get()) != nullptr;
    return n;
}

// Pairs a description with the check for the nodes it makes. The units come in as arguments
// because they are built anew by the fixture for each case.
struct KindCase {
    const char* description;
    std::function<void(const std::vector<IntrusivePtr<bw::Node>>&, Unit& shooter, Unit& target)> expect;
};

// gtest finds this by argument-dependent lookup and labels a failing case with its description
// instead of the struct's raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.description; }

// EffectsTest takes no parameter because plain tests use it too, so the parameter is mixed in
// beside it.
class EachKind : public EffectsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EachKind, PutsItsNodesOnTheField) {
    const std::vector<IntrusivePtr<bw::Node>> nodes = show(GetParam().description);
    for (const auto& node : nodes) EXPECT_EQ(node->getParent(), field.get());
    // The check runs before the clock moves, so positions are still those the effects were created
    // with.
    GetParam().expect(nodes, *shooter, *target);
    // A frame later every effect still shows: none leaves before its time.
    frames(0.05f);
    for (const auto& node : nodes) {
        // typeid on a reference to a polymorphic class yields the dynamic type, so a failure names
        // the concrete effect and not bw::Node.
        const bw::Node& shown = *node;
        EXPECT_EQ(node->getParent(), field.get()) << typeid(shown).name();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, EachKind,
    ::testing::Values(
        KindCase{"type:bullet",
                 [](const auto& nodes, Unit&, Unit& target) {
                     // ASSERT in a lambda leaves only the lambda, which is enough to keep nodes[0]
                     // from being read in an empty list.
                     ASSERT_EQ(nodes.size(), 1u);
                     EXPECT_EQ(countOf<ShootsEffectsBullet>(nodes), 1);
                     EXPECT_EQ(nodes[0]->getPosition(), target.getPosition());
                     EXPECT_GT(nodes[0]->getLocalZOrder(), target.getLocalZOrder());  // drawn over it
                 }},
        KindCase{"type:laser,position0:0x20,position1:9x9",
                 [](const auto& nodes, Unit& shooter, Unit&) {
                     ASSERT_EQ(nodes.size(), 1u);
                     EXPECT_EQ(countOf<ShootsEffectLaser>(nodes), 1);
                     // Facing 0 starts the beam at "position0".
                     EXPECT_EQ(nodes[0]->getPosition(), shooter.getPosition() + bw::Vec2(0, 20));
                 }},
        KindCase{"type:lighting,offset:0x40",
                 [](const auto& nodes, Unit& shooter, Unit& target) {
                     // The order matters to other tests as well: the bolt comes first, starting at
                     // the shooter, and the target's sparks second.
                     ASSERT_EQ(nodes.size(), 2u);
                     EXPECT_EQ(countOf<ShootsEffectsLighting>(nodes), 1);
                     EXPECT_EQ(countOf<ShootsEffectsElectro>(nodes), 1);
                     EXPECT_EQ(nodes[0]->getPosition(), shooter.getPosition() + bw::Vec2(0, 40));
                     EXPECT_EQ(ShootsEffectsElectro::s_units.count(target.id()), 1u);
                 }},
        KindCase{"type:wildfire,offset:0x0,duration:2",
                 [](const auto& nodes, Unit& shooter, Unit& target) {
                     ASSERT_EQ(nodes.size(), 1u);
                     auto* trail = dynamic_cast<ShootsEffectsWildFire*>(nodes[0].get());
                     ASSERT_TRUE(trail);
                     // From (0, 0) to (60, 30) is about 67.08, so the expected factor is about
                     // 0.559.
                     EXPECT_NEAR(trail->lengthFactor(),
                                 distance(shooter.getPosition(), target.getPosition()) / 120.0f, 1e-4f);
                     EXPECT_EQ(trail->getLocalZOrder(), 1000);
                 }},
        KindCase{"type:fire",
                 [](const auto& nodes, Unit&, Unit& target) {
                     ASSERT_EQ(nodes.size(), 1u);
                     EXPECT_EQ(countOf<ShootsEffectsFire>(nodes), 1);
                     EXPECT_EQ(ShootsEffectsFire::s_units.count(target.id()), 1u);
                 }},
        KindCase{"type:ice",
                 [](const auto& nodes, Unit& shooter, Unit&) {
                     // Rings 40 apart inside radius 100: at least the rings near 40 and 80.
                     EXPECT_GE(nodes.size(), 6u);
                     EXPECT_EQ(countOf<ShootsEffectsIce>(nodes), static_cast<int>(nodes.size()));
                     for (const auto& shard : nodes) {
                         const bw::Vec2 d = shard->getPosition() - shooter.getPosition();
                         // Vertical offsets are divided by 1.5: back on the ring, within the radius.
                         EXPECT_LE(std::hypot(d.x, d.y * 1.5f), shooter.getRadius() + 1e-3f);
                     }
                     // The shards are registered under the shooter's id, not the target's, and the
                     // entry must hold as many as were returned.
                     EXPECT_EQ(ShootsEffectsIce::s_shooters[shooter.id()].size(), nodes.size());
                 }},
        KindCase{"type:bullet,flight:gamescene/units/bullets/arrow.png",
                 [](const auto& nodes, Unit&, Unit&) {
                     // The flash waits for the shot to land.
                     ASSERT_EQ(nodes.size(), 1u);
                     EXPECT_EQ(countOf<ShootsEffectsFlight>(nodes), 1);
                 }},
        KindCase{"type:ice,flight:gamescene/units/bullets/iceshard.png",
                 [](const auto& nodes, Unit&, Unit&) {
                     EXPECT_EQ(countOf<ShootsEffectsFlight>(nodes), 1);
                     // Shards do not wait for the landing as the flash does: they are returned
                     // together with the shot, so everything except that one node is a shard.
                     EXPECT_EQ(countOf<ShootsEffectsIce>(nodes) + 1, static_cast<int>(nodes.size()));
                 }},
        KindCase{"hit_arrow", [](const auto& nodes, Unit&, Unit&) { EXPECT_TRUE(nodes.empty()); }},
        KindCase{"type:glow", [](const auto& nodes, Unit&, Unit&) { EXPECT_TRUE(nodes.empty()); }}));

TEST_F(EffectsTest, TheLaserStartsAtTheOffsetOfTheShootersFacing) {
    // The x of each start tells which offset was picked, since the shooter stands at (0, 0): 0 and
    // 90 share position0, 135 takes position1, 225 position2 and 315 position3.
    const struct {
        unsigned angle;
        bw::Vec2 start;
    } cases[] = {{0, {1, 0}}, {90, {1, 0}}, {135, {2, 0}}, {225, {3, 0}}, {315, {4, 0}}};
    for (const auto& c : cases) {
        shooter->getMover().setCurrentAngle(c.angle);
        const auto nodes = show("type:laser,position0:1x0,position1:2x0,position2:3x0,position3:4x0");
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->getPosition(), c.start) << c.angle;
    }
}

TEST_F(EffectsTest, FlamesPlayTheirFramesFromTheAtlasAndRunWithoutThem) {
    // Without the atlas the flames are particles alone.
    const auto bare = show("type:fire");
    ASSERT_EQ(bare.size(), 1u);
    for (bw::Node* child : bare[0]->getChildren()) EXPECT_FALSE(dynamic_cast<bw::Sprite*>(child));
    ShootsEffectsClear();

    // Two pixels of four bytes each, which gives both frames below a pixel of their own.
    IntrusivePtr<bw::Texture> pixels =
        bw::Texture::createGenerated("effects-test", 2, 1, [] { return std::vector<uint8_t>(8, 255); });
    // This name hides the fixture's frames(), hence the qualified EffectsTest::frames calls
    // further down.
    auto& frames = bw::SpriteFrameCache::instance();
    IntrusivePtr<bw::SpriteFrame> one = bw::SpriteFrame::create(pixels.get(), {0, 0, 1, 1});
    IntrusivePtr<bw::SpriteFrame> two = bw::SpriteFrame::create(pixels.get(), {1, 0, 1, 1});
    frames.addSpriteFrame(one.get(), "gamescene/effects/flame_1.png");
    frames.addSpriteFrame(two.get(), "gamescene/effects/flame_2.png");
    IntrusivePtr<Unit> other = unitAt({-40, 0});
    // A flame lasts only while its unit has fire accumulated, so the new unit needs some before
    // the clock runs.
    other->getEffect().fireAccumulator = 5;
    const auto fire = show("type:fire", nullptr, other.get());
    ASSERT_EQ(fire.size(), 1u);
    bw::Sprite* picture = nullptr;
    for (bw::Node* child : fire[0]->getChildren())
        if (auto* s = dynamic_cast<bw::Sprite*>(child)) picture = s;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSpriteFrame(), one.get());
    // frames() advances in whole steps of 0.05, so 0.15 and 0.12 both take three. The picture is
    // looked at after about 0.15 s and 0.30 s, showing the second frame and then the first again.
    EffectsTest::frames(0.15f);
    EXPECT_EQ(picture->getSpriteFrame(), two.get());
    EffectsTest::frames(0.12f);
    EXPECT_EQ(picture->getSpriteFrame(), one.get());
    // The frame cache is shared by the whole process. Frames left in it would give flames sprites
    // in later tests, and the part without the atlas would fail if this test were repeated.
    frames.removeSpriteFrameByName("gamescene/effects/flame_1.png");
    frames.removeSpriteFrameByName("gamescene/effects/flame_2.png");
}

TEST_F(EffectsTest, UnknownTypesAreLoggedOnceNamingTheText) {
    bw::LogCapture log;
    // Called directly because show() opens a LogCapture of its own. No other test here uses this
    // text, so a line already logged for it cannot upset the count.
    ShootsEffectsCreate(shooter.get(), target.get(), "hit_cannon");
    ShootsEffectsCreate(shooter.get(), target.get(), "hit_cannon");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("[hit_cannon]"), std::string::npos) << log.lines()[0];
}

TEST_F(EffectsTest, BurnsSparksAndShardsNeverStack) {
    // A refused effect shows as a missing entry in the returned list, so the tests compare sizes.
    ASSERT_EQ(show("type:fire").size(), 1u);
    EXPECT_TRUE(show("type:fire").empty());
    // A second bolt still flies, but the target keeps its one set of sparks.
    ASSERT_EQ(show("type:lighting").size(), 2u);
    const auto second = show("type:lighting");
    EXPECT_EQ(countOf<ShootsEffectsLighting>(second), 1);
    EXPECT_EQ(countOf<ShootsEffectsElectro>(second), 0);
    // Another target burns on its own.
    IntrusivePtr<Unit> other = unitAt({-50, 0});
    other->getEffect().fireAccumulator = 5;
    EXPECT_EQ(show("type:fire", nullptr, other.get()).size(), 1u);

    // Shards: a second shot lays none and gives the first ones their full time back.
    const auto shards = show("type:ice");
    ASSERT_FALSE(shards.empty());
    auto* first = dynamic_cast<ShootsEffectsIce*>(shards[0].get());
    frames(1.0f);
    const float full = ShootsEffectsIce::lifetimeFor(*shooter);
    // The tolerance is a little over one step of 0.05, which covers a step gained or lost by
    // summing floats.
    EXPECT_NEAR(first->timeLeft(), full - 1.0f, 0.06f);
    EXPECT_TRUE(show("type:ice").empty());
    EXPECT_FLOAT_EQ(first->timeLeft(), full);
}

TEST_F(EffectsTest, AnOverlayFollowsItsTargetAndCanComeBackAfterItWent) {
    const auto fire = show("type:fire");
    ASSERT_EQ(fire.size(), 1u);
    // The overlay is not a child of the unit, so it has to copy the new position itself, which it
    // does at the next frame.
    target->setPosition(200, 100);
    frames(0.05f);
    EXPECT_EQ(fire[0]->getPosition(), bw::Vec2(200, 100) + target->extra().firePosition);
    target->getEffect().fireAccumulator = 0;  // the burn is over
    frames(0.05f);
    EXPECT_FALSE(fire[0]->getParent());
    // Leaving has to erase the id as well: an entry left behind would keep the same unit from
    // burning again below.
    EXPECT_EQ(ShootsEffectsFire::s_units.count(target->id()), 0u);
    target->getEffect().fireAccumulator = 5;
    EXPECT_EQ(show("type:fire").size(), 1u);
}

// One way for a unit to go, as a label and the action that brings it about.
struct Departure {
    const char* what;
    std::function<void(Unit& shooter, Unit& target)> happen;
};

void PrintTo(const Departure& c, std::ostream* out) { *out << c.what; }

class EffectsGo : public EffectsTest, public ::testing::WithParamInterface<Departure> {};

// Every effect that depends on the unit that goes removes itself at the next frame, leaves
// its registry and lets the unit go.
TEST_P(EffectsGo, WhenTheirUnitsLeave) {
    // Taken before any effect exists, so each count covers only the fixture's handle, the field's
    // share and whatever the unit had by itself.
    const unsigned shooterRefs = shooter->referenceCount(), targetRefs = target->referenceCount();
    const auto burn = show("type:fire");
    const auto bolt = show("type:lighting");  // beam + sparks
    const auto beam = show("type:laser");
    const auto shards = show("type:ice");
    // The checks below index into these lists, so each must be filled before anything departs.
    ASSERT_TRUE(!burn.empty() && bolt.size() == 2 && !beam.empty() && !shards.empty());
    GetParam().happen(*shooter, *target);
    frames(0.05f);

    // Worked out from the units' state instead of the case, so one body serves all three
    // departures. When the target dies only targetGone holds; when it leaves the board anEndLeft
    // holds too; when the shooter leaves, shooterGone and anEndLeft hold.
    const bool targetGone = !target->getParent() || target->getCurrentHealth() <= 0;
    const bool shooterGone = !shooter->getParent();
    EXPECT_EQ(!burn[0]->getParent(), targetGone);
    EXPECT_EQ(!bolt[1]->getParent(), targetGone);
    // A beam still shows the blow that killed; it goes when either end leaves the board.
    const bool anEndLeft = !target->getParent() || shooterGone;
    EXPECT_EQ(!bolt[0]->getParent(), anEndLeft);
    EXPECT_EQ(!beam[0]->getParent(), anEndLeft);
    for (const auto& shard : shards) EXPECT_EQ(!shard->getParent(), shooterGone);
    if (targetGone) {
        // The whole registry can be expected empty because this target is the only unit set alight
        // or sparking in the test.
        EXPECT_TRUE(ShootsEffectsFire::s_units.empty());
        EXPECT_TRUE(ShootsEffectsElectro::s_units.empty());
    }
    if (shooterGone) {
        EXPECT_TRUE(ShootsEffectsIce::s_shooters.empty());
    }
    // Only the sparks of a target that is still there hold it; nothing holds a shooter
    // that left.
    if (!target->getParent()) {
        // The lists above still keep the effect nodes alive, so this count is right only if the
        // effects drop their hold on the unit when they leave, not when they are destroyed.
        EXPECT_EQ(target->referenceCount(), targetRefs - 1);  // the field's share
    }
    if (shooterGone) {
        EXPECT_EQ(shooter->referenceCount(), shooterRefs - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Departures, EffectsGo,
    ::testing::Values(Departure{"the target dies", [](Unit&, Unit& t) { t.setCurrentHealth(0); }},
                      Departure{"the target leaves the board", [](Unit&, Unit& t) { t.removeFromParent(); }},
                      Departure{"the shooter leaves the board", [](Unit& s, Unit&) { s.removeFromParent(); }}));

TEST_F(EffectsTest, OverlaysGoWhenTheElementNoLongerActs) {
    // Neither limit has to be met exactly: a resist value of 1.02 or a remainder of 0.0005 already
    // ends an overlay.
    const struct {
        const char* what;
        std::function<void(mlEffect&)> change;
    } cases[] = {
        {"fire resisted", [](mlEffect& e) { e.fireResist = 1.5f; }},
        {"fire spent", [](mlEffect& e) { e.fireAccumulator = 0.0005f; }},
        {"electro resisted", [](mlEffect& e) { e.electroResist = 1.02f; }},
        {"electro spent", [](mlEffect& e) { e.electroAccumulator = 0; }},
    };
    for (const auto& c : cases) {
        // Each case gets a new victim, because the previous one keeps its changed effect values.
        IntrusivePtr<Unit> victim = unitAt({10, 10});
        victim->getEffect().fireAccumulator = victim->getEffect().electroAccumulator = 5;
        const auto fire = show("type:fire", nullptr, victim.get());
        const auto sparks = show("type:lighting", nullptr, victim.get());
        ASSERT_EQ(fire.size(), 1u);
        ASSERT_EQ(sparks.size(), 2u);
        c.change(victim->getEffect());
        frames(0.05f);
        // rfind with position 0 can match only at the start, so this is a prefix test. The label
        // thus decides which overlay must go, while the other has to stay.
        const bool fireCase = std::string(c.what).rfind("fire", 0) == 0;
        EXPECT_EQ(!fire[0]->getParent(), fireCase) << c.what;
        EXPECT_EQ(!sparks[1]->getParent(), !fireCase) << c.what;
        // The overlay that survived the change goes with its unit, so the next case does not start
        // with effects still on the field.
        victim->removeFromParent();
        frames(0.05f);
    }
}

TEST_F(EffectsTest, AShotFliesFromTheShooterFacingItsPathAndLandsAFlash) {
    // Rotation is in degrees and clockwise, so straight up is -90. For the last case the path from
    // (0, 10) to (60, 70) is (60, 60), 45 degrees upwards, hence -45.
    const struct {
        bw::Vec2 to;
        float rotation;
    } cases[] = {{{100, 10}, 0}, {{0, 110}, -90}, {{0, -90}, 90}, {{-100, 10}, 180}, {{60, 70}, -45}};  // from (0, 10)
    for (const auto& c : cases) {
        target->setPosition(c.to);
        const auto nodes = show("type:bullet,flight:gamescene/units/bullets/arrow.png,flight_offset:0x10");
        ASSERT_EQ(nodes.size(), 1u);
        auto* shot = dynamic_cast<ShootsEffectsFlight*>(nodes[0].get());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->getParent(), field.get());
        EXPECT_EQ(shot->getPosition(), bw::Vec2(0, 10));
        // remainder folds the difference into -180 to 180, so for the shot to the left both 180
        // and -180 pass.
        EXPECT_NEAR(std::remainder(shot->getRotation() - c.rotation, 360.0f), 0.0f, 1e-3f) << c.to.x << "," << c.to.y;
        EXPECT_GT(shot->getLocalZOrder(), std::max(shooter->getLocalZOrder(), target->getLocalZOrder()));
        // Long enough for a flight of any distance, with one more step for rounding. The flash
        // must still show at that point, so its lifetime has to outlast the time between the
        // landing and this check.
        frames(ShootsEffectsFlight::kLongest + 0.05f);
        EXPECT_FALSE(shot->getParent());
        int flashes = 0;
        for (const auto& child : field->getChildren())
            if (dynamic_cast<ShootsEffectsBullet*>(child)) {
                ++flashes;
                EXPECT_EQ(child->getPosition(), c.to);
            }
        EXPECT_EQ(flashes, 1);
        // Lets the flash run out, so that the next case counts only its own.
        frames(ShootsEffectsBullet::kLifetime);
    }
}

TEST_F(EffectsTest, AShotFollowsItsTargetUntilItLeaves) {
    target->setPosition({420, 0});  // far: the longest flight
    const auto nodes = show("type:ice,flight:gamescene/units/bullets/iceshard.png");
    auto* shot = dynamic_cast<ShootsEffectsFlight*>(nodes[0].get());
    ASSERT_TRUE(shot);
    EXPECT_FLOAT_EQ(shot->duration(), ShootsEffectsFlight::kLongest);
    frames(0.1f);
    // 420 * 0.1 / 0.3 = 140, so the numbers in this test rest on kLongest being 0.3 s.
    EXPECT_NEAR(shot->getPosition().x, 140, 1e-2f);  // a third of the way
    target->setPosition({420, 200});
    frames(0.05f);
    // The place is interpolated anew from the start to where the target is now, not stepped on
    // from the last place: 0.15 s of 0.3 s gives half of 200.
    EXPECT_NEAR(shot->getPosition().y, 100, 1e-2f);  // half way to the target's new place
    // The angle is that of the line from the start to the target, about 25.5 degrees upwards, and
    // negative because rotation is clockwise.
    EXPECT_NEAR(shot->getRotation(), -std::atan2(200.0f, 420.0f) * 180 / 3.14159265f, 1e-2f);
    target->removeFromParent();
    // If the shot still followed the unit, x would drop to 0; it keeps heading for (420, 200) and
    // is at 350 after 0.25 s.
    target->setPosition({0, 0});  // a unit off the board no longer steers the shot
    frames(0.1f);
    EXPECT_NEAR(shot->getPosition().x, 420 * 5 / 6.0f, 1e-2f);
    frames(0.1f);
    EXPECT_FALSE(shot->getParent());
    // The flash belongs to the bullet kind, so an ice shot ends without one.
    for (const auto& child : field->getChildren()) EXPECT_FALSE(dynamic_cast<ShootsEffectsBullet*>(child));
}

TEST_F(EffectsTest, LifetimesAndTheShardsFade) {
    const auto flash = show("type:bullet");
    const auto trail = show("type:wildfire,duration:2");
    const auto shards = show("type:ice");
    frames(0.4f);
    EXPECT_FALSE(flash[0]->getParent());
    auto* shard = dynamic_cast<ShootsEffectsIce*>(shards[0].get());
    EXPECT_EQ(shard->getOpacity(), 255);  // full until its first 1.5 s are over
    frames(1.6f);                          // 2.0 s in
    EXPECT_TRUE(trail[0]->getParent());    // burns for 2 s and dies down for one more
    const float left = shard->timeLeft();  // 0.5 s of the 2.5 s left
    // With 0.5 s left the expected opacity is about 100. Before the last second the formula stays
    // at 200, and the tolerance of 1 covers rounding to a whole opacity.
    EXPECT_NEAR(shard->getOpacity(), 200 * std::min(1.0f, left), 1.0f);
    // About 3.05 s in all, past both the trail's 3 s and the shards' 2.5 s.
    frames(1.05f);
    EXPECT_FALSE(trail[0]->getParent());
    for (const auto& s : shards) EXPECT_FALSE(s->getParent());
    EXPECT_TRUE(ShootsEffectsIce::s_shooters.empty());
}

TEST_F(EffectsTest, ClearForgetsTheRegistries) {
    // The returned handles are dropped here, so the test itself keeps none of these nodes alive.
    show("type:fire");
    show("type:lighting");
    show("type:ice");
    ShootsEffectsClear();
    EXPECT_TRUE(ShootsEffectsFire::s_units.empty());
    EXPECT_TRUE(ShootsEffectsElectro::s_units.empty());
    EXPECT_TRUE(ShootsEffectsIce::s_shooters.empty());
    // The battle layer's field goes too; the orphaned effects go at the next frame.
    field->removeAllChildren();
    frames(0.05f);
    // The target was removed with the other children, and an overlay lasts only while its unit has
    // a parent.
    field->addChild(target.get());
    EXPECT_EQ(show("type:fire").size(), 1u);
}

}  // namespace
