#pragma once
// Plays the numbered full-screen pictures of a folder ("splash1.jpg", "splash2.jpg"…),
// each faded in, held and faded out, then calls its completion callback.
#include <functional>
#include <list>
#include <string>

#include "scenes/SmartScene.h"

class SplashScene : public SmartScene {
public:
    // False without a callback or without a first picture.
    bool init(const std::string& folder, std::function<void()> onFinished);
    size_t framesLeft() const { return frames.size(); }

    void onLayerPushed(LayerPtr frame) override;
    void onLayerPoped(LayerPtr frame) override;

private:
    using SmartScene::init;
    std::list<LayerPtr> frames;
    std::function<void()> onFinished;
};
