#pragma once
// The campaign map: a scene whose main layer is the map with a flag per level, with the
// wallet panel beside it.
#include "core/IntrusivePtr.h"
#include "progression/MapLayer.h"
#include "progression/ScoreLayer.h"
#include "scenes/SmartScene.h"

class MapScene : public SmartScene {
public:
    // Empty when the map cannot be set up.
    static IntrusivePtr<MapScene> create();
    ~MapScene() override;
    bool init();
    using SmartScene::init;
    void onEnter() override;
    void onExit() override;

    MapLayer* getMapLayer() const { return mapLayer.get(); }
    ScoreLayer* getScoreLayer() const { return scoreLayer.get(); }

private:
    IntrusivePtr<MapLayer> mapLayer;
    IntrusivePtr<ScoreLayer> scoreLayer;
};
