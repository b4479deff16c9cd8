#include "scenes/SmartScene.h"

#include <algorithm>

#include "engine/ActionAppearance.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstants.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "media/ImageManager.h"

SmartScene::SmartScene() : self(std::make_shared<SmartScene*>(this)) {}

// Layers that outlive the scene must not call back into it; ~Node below still sends them
// onExit, which runs their hooks.
SmartScene::~SmartScene() { self.reset(); }

bool SmartScene::init(bw::Layer* main) {
    shadowResource = "images/square.png";
    resetMainLayer(main);
    return true;
}

bw::Layer* SmartScene::getTopLayer() const { return groups.empty() ? nullptr : groups.back().back().get(); }

bool SmartScene::contains(const bw::Layer* layer) const {
    if (layer == placeholderLayer.get() || layer == pendingLayer.get()) return true;
    for (const Group& group : groups)
        for (const LayerPtr& l : group)
            if (l.get() == layer) return true;
    return std::any_of(pending.begin(), pending.end(), [layer](const PendingPush& p) { return p.layer.get() == layer; });
}

void SmartScene::pushLayer(bw::Layer* layer, bool exclusive, bool deferred) {
    if (!layer) return;
    if (groups.empty()) {
        bw::logf("SmartScene: no main layer, push of layer [%s] ignored", layer->getName().c_str());
        return;
    }
    if (contains(layer)) {
        bw::logf("SmartScene: layer [%s] is on the stack already, push ignored", layer->getName().c_str());
        return;
    }
    if (!deferred) {
        pushNow(layer, exclusive);
        return;
    }
    if (placeholderLayer) {
        // One deferred push is under way: this one follows once it has landed.
        pending.push_back({LayerPtr(layer), exclusive});
        return;
    }
    if (!exclusive) {
        // Only an exclusive push shows a shadow to wait for: nothing to wait for.
        pushNow(layer, false);
        return;
    }
    startDeferred({LayerPtr(layer), exclusive});
}

void SmartScene::startDeferred(const PendingPush& push) {
    pendingLayer = push.layer;
    pendingExclusive = push.exclusive;
    placeholderLayer = bw::Layer::create();
    const size_t before = shadows.size();
    pushNow(placeholderLayer.get(), true);
    if (shadows.size() > before) {
        placeholderShadow = shadows.back().get();
    } else {
        // Shadows are off: no fade to wait for.
        onShadowAppearanceEnded();
    }
}

void SmartScene::pushNow(bw::Layer* layer, bool exclusive) {
    LayerPtr keep(layer);
    const int z = groups.back().back()->getLocalZOrder() + 2;
    std::weak_ptr<SmartScene*> scene = self;
    layer->setOnExitCallback([scene, layer] {
        if (auto s = scene.lock()) (*s)->on_layerClosed(layer);
    });
    addChild(layer, z);
    if (!exclusive) {
        groups.back().push_back(keep);
    } else {
        Group below = groups.back();
        groups.push_back(Group{keep});
        for (const LayerPtr& l : below) l->onExit();
        if (shadowEnabled) pushShadow();
    }
    if (layer != placeholderLayer.get()) onLayerPushed(keep);
}

void SmartScene::onShadowAppearanceEnded() {
    if (!placeholderLayer) return;
    LayerPtr next = pendingLayer;
    LayerPtr placeholder = placeholderLayer;
    pendingLayer = nullptr;
    const bool shadowWasEnabled = shadowEnabled;
    shadowEnabled = false;
    // Its exit hook pops its group and leaves the shadow in place for the layer below.
    removeChild(placeholder.get(), true);
    if (next) pushNow(next.get(), pendingExclusive);
    shadowEnabled = shadowWasEnabled;
    placeholderLayer = nullptr;
    placeholderShadow = nullptr;
    // Deferred pushes asked for meanwhile, in order.
    while (!pending.empty() && !placeholderLayer) {
        PendingPush push = pending.front();
        pending.pop_front();
        if (push.exclusive) {
            startDeferred(push);
        } else {
            pushNow(push.layer.get(), false);
        }
    }
}

void SmartScene::pushShadow() {
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    const int z = groups.empty() ? 1 : groups.back().back()->getLocalZOrder() - 1;
    IntrusivePtr<bw::Sprite> shadow = ImageManager::shared().sprite(shadowResource);
    // Without the picture the stack still works; the screen is just not dimmed.
    if (!shadow) shadow = bw::Sprite::create();
    shadow->setName("shadow");
    shadow->setScale(design.width, design.height);
    shadow->setColor(colorShadow);
    shadow->setOpacity(0);
    shadow->setPosition(design.width / 2, design.height / 2);
    shadows.push_back(shadow);
    const auto opacity = static_cast<uint8_t>(std::clamp(opacityShadowFade, 0.f, 255.f));
    std::weak_ptr<SmartScene*> scene = self;
    bw::Sprite* raw = shadow.get();
    shadow->runAction(bw::Sequence::create(bw::FadeTo::create(durationShadowFade, opacity), bw::CallFunc::create([scene, raw] {
        auto s = scene.lock();
        // Only the placeholder's own shadow releases a deferred push.
        if (s && (*s)->placeholderShadow == raw) (*s)->onShadowAppearanceEnded();
    })));
    addChild(shadow.get(), z);
}

void SmartScene::popShadow() {
    if (shadows.empty()) return;
    IntrusivePtr<bw::Sprite> shadow = shadows.back();
    shadows.pop_back();
    // A shadow still fading in must not finish its fade after the fade-out.
    shadow->stopAllActions();
    shadow->runAction(bw::Sequence::create(bw::FadeOut::create(durationShadowFade), bw::RemoveSelf::create()));
}

void SmartScene::on_layerClosed(bw::Layer* layer) {
    if (!entered || groups.size() < 2 || groups.back().back().get() != layer) return;
    LayerPtr keep(layer);
    const bool placeholder = layer == placeholderLayer.get();
    groups.pop_back();
    for (const LayerPtr& l : groups.back())
        if (l->getParent() == this) l->onEnter();
    if (!placeholder) {
        popShadow();
        onLayerPoped(keep);
    }
}

void SmartScene::onLayerPushed(LayerPtr) {}
void SmartScene::onLayerPoped(LayerPtr) {}

void SmartScene::onEnter() {
    bw::Scene::onEnter();
    // Only the top group is active: the engine has just entered every child.
    for (size_t g = 0; g + 1 < groups.size(); ++g)
        for (const LayerPtr& l : groups[g])
            if (l->isRunning()) l->onExit();
    if (!groups.empty())
        for (const LayerPtr& l : groups.back())
            if (!l->isRunning() && l->getParent() == this) l->onEnter();
    entered = true;
}

void SmartScene::onExit() {
    entered = false;
    if (!groups.empty())
        for (const LayerPtr& l : Group(groups.back())) l->onExit();
    bw::Scene::onExit();
}

void SmartScene::resetMainLayer(bw::Layer* layer) {
    if (layer && layer == mainLayer.get()) return;
    LayerPtr keep(layer);
    // Hooks off first: these removals are not closings.
    for (size_t g = 1; g < groups.size(); ++g) {
        for (const LayerPtr& l : groups[g]) {
            l->setOnExitCallback(nullptr);
            if (l->getParent() == this) removeChild(l.get(), true);
        }
    }
    if (placeholderLayer) {
        placeholderLayer->setOnExitCallback(nullptr);
        if (placeholderLayer->getParent() == this) removeChild(placeholderLayer.get(), true);
    }
    placeholderLayer = nullptr;
    placeholderShadow = nullptr;
    pendingLayer = nullptr;
    pending.clear();
    // No layer is left to dim.
    for (const auto& shadow : shadows)
        if (shadow->getParent() == this) removeChild(shadow.get(), true);
    shadows.clear();
    if (mainLayer && mainLayer->getParent() == this) removeChild(mainLayer.get(), true);
    groups.clear();
    mainLayer = keep;
    if (mainLayer) {
        addChild(mainLayer.get(), 0);
        groups.push_back(Group{mainLayer});
    }
}
