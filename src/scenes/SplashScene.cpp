/*
 * Plays a series of pictures one after another, loading them all up front into a queue whose front
 * is the frame on screen. init pushes the first frame, onLayerPushed gives it its fade sequence,
 * and onLayerPoped drops it and either pushes the next one or runs the completion callback.
 */
#include "scenes/SplashScene.h"

#include "core/Strech.h"
#include "engine/ActionAppearance.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstants.h"
#include "engine/ActionTransform.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "media/ImageManager.h"

bool SplashScene::init(const std::string& folder, std::function<void()> finished) {
    if (!finished) return false;
    onFinished = std::move(finished);
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    Strech cover;
    cover.mode = Strech::Max;
    cover.size = design;
    for (int i = 1;; ++i) {
        const std::string path = folder + "/splash" + std::to_string(i) + ".jpg";
        // The first missing number ends the series: with splash1, splash2 and splash4 present, two
        // frames are queued.
        if (!bw::FileUtils::instance().isFileExist(path)) break;
        auto picture = ImageManager::shared().sprite(path);
        if (!picture) break;
        auto frame = bw::Layer::create();
        strechNode(picture.get(), cover);
        picture->setPosition(design.width / 2, design.height / 2);
        frame->addChild(picture.get());
        frames.push_back(frame);
    }
    if (frames.empty()) return false;
    SmartScene::init(bw::Layer::create().get());
    pushLayer(frames.front().get(), true, false);
    return true;
}

void SplashScene::onLayerPushed(LayerPtr frame) {
    frame->setCascadeOpacityEnabled(true);
    frame->setOpacity(0);
    frame->runAction(bw::Sequence::create(bw::FadeIn::create(1.0f), bw::DelayTime::create(2.0f), bw::FadeOut::create(1.0f),
                                          bw::RemoveSelf::create()));
}

void SplashScene::onLayerPoped(LayerPtr) {
    if (frames.empty()) return;
    frames.pop_front();
    if (frames.empty()) {
        // Runs a copy, so the function being executed stays alive even if the callback destroys
        // this scene and its onFinished.
        auto done = onFinished;
        done();
    } else {
        pushLayer(frames.front().get(), true, false);
    }
}
