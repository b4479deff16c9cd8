// The key handling of Layer (the rest of the class lives with Node).
#include "engine/Director.h"
#include "engine/Node.h"

namespace bw {

Layer::~Layer() {
    // The listener's callbacks point at this layer: detach them before it goes.
    if (_keyboardListener) Director::instance().getEventDispatcher().removeEventListener(_keyboardListener.get());
}

void Layer::onEnter() {
    Node::onEnter();
    // A clean-up on an earlier removal dropped the listener; a layer added again gets it back.
    if (_keyboardEnabled) registerKeyboardListener();
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == _keyboardEnabled) return;
    _keyboardEnabled = enabled;
    if (!enabled) {
        if (_keyboardListener) Director::instance().getEventDispatcher().removeEventListener(_keyboardListener.get());
        return;
    }
    if (isRunning()) registerKeyboardListener();
}

void Layer::registerKeyboardListener() {
    if (!_keyboardListener) {
        _keyboardListener = EventListenerKeyboard::create();
        _keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
        _keyboardListener->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    }
    if (!_keyboardListener->isRegistered())
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(_keyboardListener.get(), this);
}

void Layer::onKeyPressed(KeyCode, Event*) {}

void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace bw
