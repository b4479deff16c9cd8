#pragma once
// A screen: one main layer and a stack of layer groups pushed over it (dialogs, shops,
// pause menus). An exclusive push pauses every layer below and dims them with a fading
// shadow; closing the top layer pops its group and resumes what lies below.
#include <deque>
#include <memory>
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "scenes/NodeKinds.h"

class SmartScene : public bw::Scene, public LayerStackTarget {
public:
    using LayerPtr = IntrusivePtr<bw::Layer>;
    using Group = std::deque<LayerPtr>;

    // A new scene of type T initialised with `main`; empty when that fails.
    template <class T = SmartScene>
    static IntrusivePtr<T> create(bw::Layer* main) {
        auto scene = bw::make_intrusive<T>();
        if (!scene->init(main)) return nullptr;
        return scene;
    }

    SmartScene();
    ~SmartScene() override;

    virtual bool init(bw::Layer* main);
    void resetMainLayer(bw::Layer* layer);
    // A deferred push waits until a shadow has faded in over the current top (only an
    // exclusive one shows such a shadow); deferred pushes made meanwhile wait in order.
    void pushLayer(bw::Layer* layer, bool exclusive, bool deferred) override;
    // The exit hook of every pushed layer.
    void on_layerClosed(bw::Layer* layer);
    void pushShadow();
    void popShadow();
    void onShadowAppearanceEnded();

    virtual void onLayerPushed(LayerPtr layer);
    virtual void onLayerPoped(LayerPtr layer);
    virtual std::string getShadowResource() const { return shadowResource; }
    virtual void setShadowResource(const std::string& name) { shadowResource = name; }
    virtual float getDurationShadowFade() const { return durationShadowFade; }
    virtual void setDurationShadowFade(float seconds) { durationShadowFade = seconds; }
    virtual float getOpacityShadowFade() const { return opacityShadowFade; }
    virtual void setOpacityShadowFade(float opacity) { opacityShadowFade = opacity; }
    virtual bw::Color3B getColorShadow() const { return colorShadow; }
    virtual void setColorShadow(const bw::Color3B& color) { colorShadow = color; }

    void onEnter() override;
    void onExit() override;

    bw::Layer* getMainLayer() const { return mainLayer.get(); }
    const std::deque<Group>& getGroups() const { return groups; }
    const std::deque<IntrusivePtr<bw::Sprite>>& getShadows() const { return shadows; }
    // The layer at the top of the stack (the main layer when nothing is pushed), or null.
    bw::Layer* getTopLayer() const;
    bool isShadowEnabled() const { return shadowEnabled; }
    void setShadowEnabled(bool on) { shadowEnabled = on; }
    bool hasPendingPush() const { return placeholderLayer || !pending.empty(); }

private:
    struct PendingPush {
        LayerPtr layer;
        bool exclusive = false;
    };
    bool contains(const bw::Layer* layer) const;
    void pushNow(bw::Layer* layer, bool exclusive);
    void startDeferred(const PendingPush& push);

    LayerPtr mainLayer;
    bool shadowEnabled = true;
    bool entered = false;
    // The deferred push under way: its placeholder shows the shadow the layer will use.
    LayerPtr pendingLayer;
    LayerPtr placeholderLayer;
    bool pendingExclusive = false;
    bw::Sprite* placeholderShadow = nullptr;
    // Deferred pushes asked for while one is under way, in order.
    std::deque<PendingPush> pending;
    std::deque<Group> groups;
    std::deque<IntrusivePtr<bw::Sprite>> shadows;
    std::string shadowResource;
    float durationShadowFade = 0.2f;
    float opacityShadowFade = 128;
    bw::Color3B colorShadow{0, 0, 0};
    // Exit hooks hold this rather than the scene: a layer may outlive its scene.
    std::shared_ptr<SmartScene*> self;
};
