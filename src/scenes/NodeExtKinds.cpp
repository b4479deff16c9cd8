/*
 * Gives a layer its arrival and departure: the first entry runs "appearance", while the back key
 * and the "close" callback both lead to disappearance(false). A "disappearance" list takes over
 * the leaving when there is one. Callback names not known here fall through to NodeExt.
 */
#include "scenes/NodeExtKinds.h"

#include "engine/ActionInstants.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"

bool LayerExt::init() {
    if (!NodeExt::init()) return false;
    setContentSize(bw::Size());
    setKeyboardEnabled(true);
    return true;
}

void LayerExt::onEnter() {
    bw::Layer::onEnter();
    if (appearancePending) {
        // Cleared before the run, so entering again later does not repeat it.
        appearancePending = false;
        appearance();
    }
}

void LayerExt::onKeyReleased(bw::KeyCode key, bw::Event* event) {
    bw::Layer::onKeyReleased(key, event);
    if (key == bw::KeyCode::Back && dispatchKeyBack) disappearance(false);
}

void LayerExt::appearance() { runEvent("appearance"); }

void LayerExt::disappearance(bool force) {
    if (!force) {
        bw::Scene* running = bw::Director::instance().getRunningScene();
        if (!running || getScene() != running) return;
    }
    // Removal from the parent may drop the last other reference; this one lasts until the method
    // returns.
    IntrusivePtr<bw::Node> keep(this);
    if (runEvent("disappearance")) return;
    if (isRunning()) {
        runAction(bw::RemoveSelf::create());
    } else {
        removeFromParent();
    }
}

SmartScene* LayerExt::getSmartScene() const { return dynamic_cast<SmartScene*>(getScene()); }

const CallbackNames& LayerExt::callbackNames() {
    static const CallbackNames names = callbackContracts::join({"close", "pushlayer:"}, NodeExt::callbackNames());
    return names;
}

NodeCallback LayerExt::get_callback_by_description(const std::string& name) {
    const uint32_t id = extensionId();
    if (name == "close") {
        return [id](bw::Ref*) {
            if (auto* layer = dynamic_cast<LayerExt*>(NodeExt::findAlive(id))) layer->disappearance(false);
        };
    }
    if (name.rfind("pushlayer:", 0) == 0) {
        const std::string path = name.substr(10);
        return [path](bw::Ref*) {
            // Asked when the callback fires, so the layer goes to the scene running then; without
            // a layer stack there, the file is not even loaded.
            auto* stack = dynamic_cast<LayerStackTarget*>(bw::Director::instance().getRunningScene());
            if (!stack) return;
            IntrusivePtr<bw::Node> node = xmlLoader::load_node(path);
            if (auto* layer = dynamic_cast<bw::Layer*>(node.get())) stack->pushLayer(layer, true, false);
        };
    }
    return NodeExt::get_callback_by_description(name);
}
