#pragma once
// A layer whose content lives in a container drawn through a clipping window. Children
// added normally go into the container (clipped, and scrolled by subclasses); children
// added with addChildNotScissor stay on the layer itself, unclipped.
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

template <class LayerKind>
class Scissor : public LayerKind {
public:
    Scissor() : container(bw::Node::create()) {
        // The layer draws the container itself: it is linked up, not listed as a child.
        container->setParent(this);
        container->setCascadeOpacityEnabled(true);
        container->setCascadeColorEnabled(true);
        this->setCascadeOpacityEnabled(true);
        this->setCascadeColorEnabled(true);
    }
    ~Scissor() override { container->setParent(nullptr); }

    bw::Node* getContainer() const { return container.get(); }

    using LayerKind::addChild;
    void addChild(bw::Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(bw::Node* child, int z) override {
        if (redirectToContainer) {
            container->addChild(child, z);
        } else {
            LayerKind::addChild(child, z);
        }
    }
    void addChild(bw::Node* child, int z, int tag) override {
        if (redirectToContainer) {
            container->addChild(child, z, tag);
        } else {
            LayerKind::addChild(child, z, tag);
        }
    }
    void addChild(bw::Node* child, int z, const std::string& name) override {
        if (redirectToContainer) {
            container->addChild(child, z, name);
        } else {
            LayerKind::addChild(child, z, name);
        }
    }
    void removeChild(bw::Node* child, bool cleanup = true) override {
        if (child && child->getParent() == container.get()) {
            container->removeChild(child, cleanup);
        } else {
            LayerKind::removeChild(child, cleanup);
        }
    }

    virtual void addChildNotScissor(bw::Node* child) { addChildNotScissor(child, child ? child->getLocalZOrder() : 0); }
    virtual void addChildNotScissor(bw::Node* child, int z) {
        redirectToContainer = false;
        addChild(child, z);
        redirectToContainer = true;
    }
    virtual void addChildNotScissor(bw::Node* child, int z, int tag) {
        redirectToContainer = false;
        addChild(child, z, tag);
        redirectToContainer = true;
    }
    virtual void addChildNotScissor(bw::Node* child, int z, const std::string& name) {
        redirectToContainer = false;
        addChild(child, z, name);
        redirectToContainer = true;
    }

    // The clipped content, as the engine's tree walkers see this layer's children
    // through this type.
    std::vector<bw::Node*> getChildren() const { return container->getChildren(); }
    size_t getChildrenCount() const { return container->getChildrenCount(); }
    // The container's children first, then the layer's own.
    bw::Node* getChildByName(const std::string& name) const override {
        if (bw::Node* found = container->getChildByName(name)) return found;
        return LayerKind::getChildByName(name);
    }

    void setScissorRect(const bw::Rect& rect) { scissorRect = rect; }
    const bw::Rect& getScissorRect() const { return scissorRect; }
    void setScissorEnabled(bool on) { scissorEnabled = on; }
    bool isScissorEnabled() const { return scissorEnabled; }

    // Strictly inside the window: the container's box shifted by the window's origin.
    bool checkTouchInScissorArea(const bw::Vec2& point) const {
        const bw::Size size = container->getContentSize();
        const float x = scissorRect.origin.x, y = scissorRect.origin.y;
        return x < point.x && point.x < x + size.width && y < point.y && point.y < y + size.height;
    }

    void onEnter() override {
        LayerKind::onEnter();
        container->onEnter();
    }
    void onExit() override {
        container->onExit();
        LayerKind::onExit();
    }
    void cleanup() override {
        container->cleanup();
        LayerKind::cleanup();
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        LayerKind::updateDisplayedOpacity(parentOpacity);
        if (this->isCascadeOpacityEnabled()) container->updateDisplayedOpacity(this->getDisplayedOpacity());
    }
    void updateDisplayedColor(const bw::Color3B& parentColor) override {
        LayerKind::updateDisplayedColor(parentColor);
        if (this->isCascadeColorEnabled()) container->updateDisplayedColor(this->getDisplayedColor());
    }

    void visit(bw::Renderer& renderer, const bw::AffineTransform& parentToWorld) override {
        if (!this->isVisible()) return;
        LayerKind::visit(renderer, parentToWorld);
        bw::Renderer::GlobalZScope globalZ(renderer, this->getGlobalZOrder());
        const bw::AffineTransform world = parentToWorld.concat(this->getNodeToParentTransform());
        if (!scissorEnabled) {
            container->visit(renderer, world);
            return;
        }
        // The window's origin goes to world space, its size stays. An outer clip that does
        // not meet the window leaves nothing visible (the renderer intersects them).
        const bw::Vec2 origin = world.apply(scissorRect.origin);
        renderer.pushClip(bw::Rect(origin.x, origin.y, scissorRect.size.width, scissorRect.size.height));
        container->visit(renderer, world);
        renderer.popClip();
    }

protected:
    IntrusivePtr<bw::Node> container;
    bw::Rect scissorRect;
    bool scissorEnabled = false;
    bool redirectToContainer = true;
};
