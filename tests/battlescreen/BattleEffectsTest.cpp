// Hit effects on the battle screen: they go under the "objects" node, leave with their
// target, and the screen's end forgets which units burn. Shells cast their shadow on the
// ground.
#include <algorithm>

#include "BattleScreenSupport.h"
#include "battle/Bullet.h"
#include "battle/UnitType.h"
#include "battlescreen/TowerPlace.h"
#include "engine/RasterRenderer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "support/ScreenDriver.h"
#include "battlescreen/ShootsEffectsKinds.h"
#include "battlescreen/WaveIcon.h"

namespace {

class BattleEffects : public BattleScreenTest {
protected:
    void callFirstWave() {
        for (int i = 0; i < 120 && layer().getWaveIcons().empty(); ++i) frames(1);
        ASSERT_FALSE(layer().getWaveIcons().empty());
        tap(layer().getWaveIcons().front()->getIconItem());
    }
    // A live creep on the board other than `besides`, once one walks.
    IntrusivePtr<Unit> creepOnBoard(const Unit* besides = nullptr) {
        for (int i = 0; i < 1200; ++i) {
            for (const auto& unit : board().units())
                if (unit->getType() == UnitType::creep && unit.get() != besides && unit->getCurrentHealth() > 0)
                    return unit;
            frames(1);
        }
        return nullptr;
    }
    std::vector<bw::Node*> effectsOnField() {
        std::vector<bw::Node*> found;
        for (bw::Node* child : layer().getObjectsNode()->getChildren())
            if (dynamic_cast<ShootsEffectNode*>(child)) found.push_back(child);
        return found;
    }
};

TEST_F(BattleEffects, HitsShowOnTheFieldAndLeaveWithTheirTarget) {
    start(0);
    callFirstWave();
    IntrusivePtr<Unit> creep = creepOnBoard();
    ASSERT_TRUE(creep);
    // It burns: a damage-over-time is running on it.
    creep->getEffect().fireAccumulator = 50;
    creep->getEffect().extendedDamageTimeLeft = 100;
    layer().createEffect(creep.get(), creep.get(), "type:fire");
    layer().createEffect(creep.get(), creep.get(), "type:bullet");
    ASSERT_EQ(effectsOnField().size(), 2u);
    // The flames are drawn from the game's atlas.
    bool pictured = false;
    for (bw::Node* effect : effectsOnField())
        if (dynamic_cast<ShootsEffectsFire*>(effect))
            for (bw::Node* child : effect->getChildren()) pictured |= dynamic_cast<bw::Sprite*>(child) != nullptr;
    EXPECT_TRUE(pictured);
    frames(30);  // the flash is over, the flames stay
    ASSERT_EQ(effectsOnField().size(), 1u);
    EXPECT_EQ(ShootsEffectsFire::s_units.count(creep->id()), 1u);

    creep->setCurrentHealth(0);
    frames(2);
    EXPECT_TRUE(effectsOnField().empty());
    EXPECT_TRUE(ShootsEffectsFire::s_units.empty());

    // A screen that ends with a unit still burning forgets it.
    IntrusivePtr<Unit> next = creepOnBoard(creep.get());
    ASSERT_TRUE(next);
    next->getEffect().fireAccumulator = 50;
    next->getEffect().extendedDamageTimeLeft = 100;
    layer().createEffect(next.get(), next.get(), "type:fire");
    ASSERT_EQ(ShootsEffectsFire::s_units.size(), 1u);
    scene = nullptr;
    bw::Director::instance().reset();
    EXPECT_TRUE(ShootsEffectsFire::s_units.empty());
}

// Leaving the battle (another scene over it) stops its shot effects where they are and
// hides the units' "fire" nodes; coming back shows the fires it hid, and only those.
TEST_F(BattleEffects, LeavingTheSceneStopsEffectsAndHidesFiresComingBackShowsThem) {
    start(0);
    callFirstWave();
    IntrusivePtr<Unit> creep = creepOnBoard();
    ASSERT_TRUE(creep);
    auto burning = bw::Node::create();
    burning->setName("fire");
    creep->addChild(burning.get());
    auto unlit = bw::Node::create();
    unlit->setName("fire");
    unlit->setVisible(false);  // the unit's own choice: it stays hidden
    creep->addChild(unlit.get());
    layer().setGameTimeRate(2.0f);
    layer().createEffect(creep.get(), creep.get(), "type:bullet");
    ASSERT_EQ(effectsOnField().size(), 1u);
    const bw::Vec2 walked = creep->getPosition();

    auto& director = bw::Director::instance();
    director.pushScene(bw::Scene::create().get());
    frames(1);
    EXPECT_FALSE(burning->isVisible());
    EXPECT_FALSE(unlit->isVisible());
    EXPECT_FLOAT_EQ(director.getScheduler().getTimeScale(), 1.0f);
    frames(120);
    EXPECT_EQ(effectsOnField().size(), 1u) << "the flash waits, it does not run out";
    EXPECT_EQ(creep->getPosition(), walked) << "nor does the battle go on";

    director.popScene();
    frames(1);
    EXPECT_TRUE(burning->isVisible());
    EXPECT_FALSE(unlit->isVisible());
    EXPECT_FLOAT_EQ(director.getScheduler().getTimeScale(), 2.0f);
    frames(60);
    EXPECT_TRUE(effectsOnField().empty()) << "the flash runs out once the battle is back";
}

TEST_F(BattleEffects, AShellsShadowLiesOnTheGroundOverTheMapAndUnderEveryUnit) {
    start(1);
    ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, 100000, false);
    const std::vector<IntrusivePtr<TowerPlace>> places = layer().getTowerPlaces();  // building takes them
    for (const IntrusivePtr<TowerPlace>& place : places) {
        layer().setSelectedTowerPlaces(place.get());
        ASSERT_NE(board().createTower("mortar"), nullptr);
    }
    callFirstWave();
    IntrusivePtr<Bullet> shell;
    for (int i = 0; i < 3600 && !shell; ++i) {
        frames(1);
        for (const auto& unit : board().units())
            if (auto* flying = dynamic_cast<Bullet*>(unit.get());
                flying && flying->getHeightAboveGround() > 60 &&
                std::abs(flying->getPositionX() - flying->getStartPoint().x) > 60)
                shell = flying;
    }
    ASSERT_TRUE(shell) << "no shell high in its arc and away from its mortar";
    bw::Node* shadow = shell->getChildByName(Bullet::kShadowChild);
    ASSERT_TRUE(shadow);
    const bw::Vec2 onMap = layer().screenToMap(shell->convertToWorldSpace(shadow->getPosition()));
    EXPECT_NEAR(onMap.x, shell->getPositionX(), 0.5f);
    EXPECT_NEAR(onMap.y, shell->getPositionY() - shell->getHeightAboveGround(), 0.5f);

    // Drawn after the map and before every unit, the shell itself included.
    bw::RecordingRenderer recorded;
    bw::Director::instance().drawScene(recorded);
    const std::vector<bw::QuadCommand>& quads = recorded.quads();
    const auto drawnBy = [&](const bw::Node* node) {
        return std::find_if(quads.begin(), quads.end(), [&](const bw::QuadCommand& q) { return q.nodeId == node->id(); });
    };
    const auto shadowQuad = drawnBy(shadow);
    ASSERT_NE(shadowQuad, quads.end());
    EXPECT_TRUE(std::any_of(quads.begin(), shadowQuad, [](const bw::QuadCommand& q) { return q.globalZ < -1; }))
        << "the map is drawn first";
    EXPECT_TRUE(std::all_of(quads.begin(), shadowQuad, [](const bw::QuadCommand& q) { return q.globalZ < 0; }));
    EXPECT_GT(drawnBy(shell->getChildByName("skin")), shadowQuad);
    for (const auto& unit : board().units()) {
        for (bw::Node* part : unit->getChildren()) {
            if (part->getName() == Bullet::kShadowChild || drawnBy(part) == quads.end()) continue;
            EXPECT_GT(drawnBy(part), shadowQuad) << unit->getName() << "/" << part->getName();
        }
    }

    // A picture of it for the eye, kept in the build tree.
    bw::RasterRenderer picture(bw::Director::instance().getDesignResolutionSize(), 1366, 768);
    bw::Director::instance().drawScene(picture);
    picture.savePng(bw::testing::ScreenDriver::pictureFolder() + "/battle_shell_shadows.png");
}

}  // namespace
