#pragma once
// A layer that records what reaches it (taps, frame updates, its own running action),
// and a scene fixture that shows a SmartScene over one of them.
#include <string>

#include "SceneTestSupport.h"
#include "engine/ActionTransform.h"
#include "engine/EventListener.h"
#include "scenes/SmartScene.h"

class ProbeLayer : public bw::Layer {
public:
    static IntrusivePtr<ProbeLayer> make(const std::string& name) {
        auto layer = bw::make_intrusive<ProbeLayer>();
        layer->setName(name);
        auto listener = bw::EventListenerTouchOneByOne::create();
        ProbeLayer* raw = layer.get();
        listener->onTouchBegan = [raw](bw::Touch*, bw::Event*) {
            ++raw->taps;
            return true;
        };
        bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), raw);
        layer->scheduleUpdate();
        // Moves one unit per second for as long as it is not paused.
        layer->runAction(bw::MoveBy::create(1000, bw::Vec2(1000, 0)));
        return layer;
    }
    void update(float) override { ++updates; }

    int taps = 0;
    int updates = 0;
};

inline void tap() {
    auto& input = bw::Director::instance().getEventDispatcher();
    input.injectTouchesBegan({{1, {500, 400}}});
    input.injectTouchesEnded({{1, {500, 400}}});
}
// Taps, frames and movement that reach `layer` during one tap and four frames of 0.25 s.
struct Activity {
    int taps, updates;
    float moved;
};
inline Activity activityOf(ProbeLayer& layer) {
    const int taps = layer.taps, updates = layer.updates;
    const float x = layer.getPositionX();
    tap();
    for (int i = 0; i < 4; ++i) bw::Director::instance().step(0.25f);
    return {layer.taps - taps, layer.updates - updates, layer.getPositionX() - x};
}
inline bool active(ProbeLayer& layer) {
    const Activity a = activityOf(layer);
    return a.taps == 1 && a.updates == 4 && a.moved > 0.9f;
}
inline bool paused(ProbeLayer& layer) {
    const Activity a = activityOf(layer);
    return a.taps == 0 && a.updates == 0 && a.moved == 0;
}

class LayerStackTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        bw::Director::instance().setDesignResolutionSize(1024, 768);
        main = ProbeLayer::make("main");
        scene = SmartScene::create(main.get());
        bw::Director::instance().runWithScene(scene.get());
        step(0);
    }
    void TearDown() override {
        scene = nullptr;
        SceneTest::TearDown();
    }

    size_t shadowsInScene() const {
        size_t n = 0;
        for (bw::Node* child : scene->getChildren()) n += child->getName() == "shadow";
        return n;
    }

    IntrusivePtr<ProbeLayer> main;
    IntrusivePtr<SmartScene> scene;
};
