#pragma once
// The campaign map: a scene whose main layer is the map with a flag per level.
#include "core/IntrusivePtr.h"
#include "scenes/SmartScene.h"

class MapScene : public SmartScene {
public:
    // Empty when the map cannot be set up.
    static IntrusivePtr<MapScene> create();
    bool init();
    using SmartScene::init;
};
