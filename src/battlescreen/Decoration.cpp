/*
 * Turns a described piece of scenery into a node that can be tapped away. Properties from the
 * description set the tap count and reward and switch on the touch listener; accepted taps then
 * lower the count, and the last one calls the owner's handler before the node leaves its parent.
 */
#include "battlescreen/Decoration.h"

#include "core/Convert.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

pugi::xml_node Decoration::descriptionIn(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    if (root.attribute("type") || root.attribute("template")) return root;
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element) return child;
    return {};
}

Decoration::~Decoration() {
    // The listener's callback holds a bare pointer to this node, so it must leave the dispatcher
    // first.
    if (listener) bw::Director::instance().getEventDispatcher().removeEventListener(listener.get());
}

bool Decoration::setProperty(const std::string& name, const std::string& value) {
    if (name == "interactive") {
        makeInteractive();
        return true;
    }
    if (name == "scores") {
        scores = strToInt(value);
        return true;
    }
    if (name == "touches") {
        touchesLeft = strToInt(value);
        return true;
    }
    return NodeExt::setProperty(name, value);
}

void Decoration::setAction(bw::Action* value) {
    action = value;
    if (action) runAction(action->clone().get());
}

void Decoration::makeInteractive() {
    // A repeated "interactive" property must not register a second listener, which would count
    // each tap twice.
    if (listener) return;
    listener = bw::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [](const std::vector<bw::Touch*>&, bw::Event*) {};
    listener->onTouchesEnded = [this](const std::vector<bw::Touch*>& touches, bw::Event*) { onTouchesEnded(touches); };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void Decoration::onTouchesEnded(const std::vector<bw::Touch*>& touches) {
    if (touches.empty() || !getParent() || touchesLeft <= 0) return;
    const bw::Touch* touch = touches.front();
    // A drag of the map is not a tap on the decoration.
    if (touch->getLocation().distance(touch->getStartLocation()) >= 50.0f) return;
    if (!checkPointInNode(this, getParent()->convertToNodeSpace(touch->getLocation()))) return;
    // With "touches" at 3, the first two taps run the "touch" event and the third clears.
    if (--touchesLeft > 0) {
        runEvent("touch");
        return;
    }
    // The parent may hold the last reference; this one keeps the members valid until the function
    // returns.
    IntrusivePtr<Decoration> keep(this);
    if (onCleared) onCleared(*this, touch->getLocation());
    bw::Director::instance().getEventDispatcher().removeEventListener(listener.get());
    removeFromParent();
}
