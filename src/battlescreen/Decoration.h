#pragma once
// A piece of scenery from "ini/maps/animations/<element>.xml", optionally looping an
// animation. An interactive one ("interactive" property) is cleared by tapping it
// "touches" times; clearing it pays "scores" gold through the handler its owner sets.
#include <functional>
#include <string>

#include <pugixml.hpp>

#include "engine/Action.h"
#include "engine/EventListener.h"
#include "engine/Sprite.h"
#include "scenes/NodeExt.h"

class Decoration : public bw::Sprite, public NodeExt {
public:
    // (the decoration, the screen point of the last tap); the decoration removes itself after.
    using ClearedHandler = std::function<void(Decoration&, const bw::Vec2&)>;

    Decoration() = default;
    ~Decoration() override;

    // The element a decoration file describes the decoration with: its root's first
    // element, or the root itself when that names a type or a template. Empty when the
    // file holds neither.
    static pugi::xml_node descriptionIn(const pugi::xml_document& doc);

    bw::Node* as_node_pointer() override { return this; }
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;

    const std::string& getActionDescription() const { return actionDescription; }
    void setActionDescription(const std::string& text) { actionDescription = text; }
    const bw::Vec2& getStartPosition() const { return startPosition; }
    void setStartPosition(const bw::Vec2& point) { startPosition = point; }
    // Keeps the action and runs a copy of it.
    void setAction(bw::Action* action);

    bool isInteractive() const { return listener != nullptr; }
    int getTouchesLeft() const { return touchesLeft; }
    int getScores() const { return scores; }
    void setClearedHandler(ClearedHandler handler) { onCleared = std::move(handler); }

private:
    void makeInteractive();
    void onTouchesEnded(const std::vector<bw::Touch*>& touches);

    IntrusivePtr<bw::Action> action;
    int touchesLeft = 1;
    int scores = 0;
    std::string actionDescription;
    bw::Vec2 startPosition;
    IntrusivePtr<bw::EventListenerTouchAllAtOnce> listener;
    ClearedHandler onCleared;
};
