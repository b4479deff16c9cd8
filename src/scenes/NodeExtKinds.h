#pragma once
// The node extension mixed with the engine's layer, plain node and menu.
#include <string>

#include "engine/Menu.h"
#include "engine/Node.h"
#include "scenes/NodeExt.h"

class SmartScene;

// A screen or dialog layer: "appearance" runs when it first enters the scene, the back
// key closes it, and "close" / "pushlayer:PATH" are callbacks its buttons can name.
class LayerExt : public bw::Layer, public NodeExt {
public:
    LayerExt() = default;
    bool init() override;
    void onEnter() override;
    void onKeyReleased(bw::KeyCode key, bw::Event* event) override;

    // Runs "appearance".
    virtual void appearance();
    // Only when forced or while in the running scene: runs "disappearance", which then
    // has to remove the layer itself (typically ending with RemoveSelf[]). Without such
    // a list the layer leaves its parent on the next action step (at once when it is not
    // running, since its actions would never be stepped).
    virtual void disappearance(bool force);
    NodeCallback get_callback_by_description(const std::string& name) override;
    static const CallbackNames& callbackNames();
    bool getDispatchKeyBack() const { return dispatchKeyBack; }
    void setDispatchKeyBack(bool on) { dispatchKeyBack = on; }
    bool isAppearancePending() const { return appearancePending; }
    // The scene with a layer stack that holds this layer, or null.
    SmartScene* getSmartScene() const;

    using NodeExt::load;
    using NodeExt::setProperty;

protected:
    bool appearancePending = true;
    bool dispatchKeyBack = true;
};

class NodeExt_ : public bw::Node, public NodeExt {
public:
    NodeExt_() = default;
    bool init() override { return true; }
};

class MenuExt : public bw::Menu, public NodeExt {
public:
    MenuExt() = default;
    bool init() override { return true; }
};
