/*
 * Builds the inventory layer first and stops when it or the base scene fails, so create() returns
 * null and pushInventoryScene leaves the running scene in place. The wallet goes on afterwards and
 * is optional: without it the scene still opens.
 */
#include "progression/InventoryScene.h"

#include "engine/Director.h"
#include "progression/InventoryLayer.h"
#include "progression/ScoreLayer.h"

IntrusivePtr<InventoryScene> InventoryScene::create() {
    auto scene = bw::make_intrusive<InventoryScene>();
    if (!scene->init()) return nullptr;
    return scene;
}

bool InventoryScene::init() {
    IntrusivePtr<InventoryLayer> layer = InventoryLayer::create();
    if (!layer || !SmartScene::init(layer.get())) return false;
    if (IntrusivePtr<ScoreLayer> wallet = ScoreLayer::create(kWallet)) pushLayer(wallet.get(), false, false);
    return true;
}

// Null when the main layer is of another type.
InventoryLayer* InventoryScene::getInventoryLayer() const { return dynamic_cast<InventoryLayer*>(getMainLayer()); }

void pushInventoryScene() {
    if (IntrusivePtr<InventoryScene> scene = InventoryScene::create()) bw::Director::instance().pushScene(scene.get());
}
