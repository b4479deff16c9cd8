// The map's buttons reach the screens between battles, and each closes back to the map.
#include <gtest/gtest.h>

#include "../screens/MapScreenSupport.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "progression/AchievementsLayer.h"
#include "progression/InventoryLayer.h"
#include "progression/InventoryScene.h"
#include "progression/ShopGear.h"
#include "progression/WikiUnits.h"
#include "scenes/SmartScene.h"

namespace {

// Taps through the running map screen and checks that its menu buttons open what they should and
// that closing returns to the map. The shop, achievements and wiki open as layers on top of the
// running scene, so one table-driven loop serves them. The garage button replaces the running
// scene itself and is checked separately, down to finding its close button by path.
TEST(MapButtons, OpenTheInventoryShopAchievementsAndEncyclopaedia) {
    MapScreenFixture f;
    MapScene* map = f.showMap();
    ASSERT_TRUE(map);
    // Asks the director afresh on every call, and gives null when the running scene is no
    // SmartScene.
    auto top = [] {
        auto* scene = dynamic_cast<SmartScene*>(bw::Director::instance().getRunningScene());
        return scene ? scene->getTopLayer() : nullptr;
    };
    struct Case {
        const char* button;
        bool (*opened)(bw::Layer*);
    };
    const Case cases[] = {
        {"maplayer/menu/shop", [](bw::Layer* l) { return dynamic_cast<ShopGear*>(l) != nullptr; }},
        {"maplayer/menu/achievements", [](bw::Layer* l) { return dynamic_cast<AchievementsLayer*>(l) != nullptr; }},
        {"maplayer/menu/wiki", [](bw::Layer* l) { return dynamic_cast<WikiUnits*>(l) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(f.driver.tap(c.button));
        // Pushing the layer takes frames, so the clock must advance before looking.
        f.driver.advance(0.3f);
        bw::Layer* opened = top();
        ASSERT_TRUE(opened && c.opened(opened));
        f.driver.back();
        f.driver.advance(0.5f);
        EXPECT_FALSE(c.opened(top())) << "the back key closes it";
    }
    ASSERT_TRUE(f.driver.tap("maplayer/menu/garage"));
    f.driver.advance(0.3f);
    auto* inventory = dynamic_cast<InventoryScene*>(bw::Director::instance().getRunningScene());
    ASSERT_TRUE(inventory);
    bw::Node* close = getNodeByPath(inventory->getInventoryLayer(), "menu/close");
    ASSERT_TRUE(close);
    f.driver.tap(bw::testing::ScreenDriver::centreOf(*close));
    f.driver.advance(0.3f);
    // Compares pointers: the same map object must run again, not a new one.
    EXPECT_EQ(bw::Director::instance().getRunningScene(), map) << "closed back to the map";
}

}  // namespace
