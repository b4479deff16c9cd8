#include "progression/MapScene.h"

#include "engine/Node.h"

// Placeholder until the map screen's description and layer land: an empty layer.
IntrusivePtr<MapScene> MapScene::create() {
    auto scene = bw::make_intrusive<MapScene>();
    if (!scene->init()) return nullptr;
    return scene;
}

bool MapScene::init() {
    auto layer = bw::make_intrusive<bw::Layer>();
    return SmartScene::init(layer.get());
}
