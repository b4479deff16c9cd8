#pragma once
// The inventory as a scene of its own, pushed over the map: the inventory layer and the
// wallet from "ini/scores_inventory.xml" over it.
#include "core/IntrusivePtr.h"
#include "scenes/SmartScene.h"

class InventoryLayer;

class InventoryScene : public SmartScene {
public:
    static constexpr const char* kWallet = "ini/scores_inventory.xml";

    // Empty when the inventory layer cannot be built.
    static IntrusivePtr<InventoryScene> create();
    bool init();
    using SmartScene::init;
    InventoryLayer* getInventoryLayer() const;
};

// Pushes the inventory scene over the running one (the map's "inventory" button).
void pushInventoryScene();
