#pragma once
// What a listener is told about the input it receives.
#include <utility>
#include <vector>

#include "engine/Geometry.h"

namespace bw {

class Node;
class Touch;

// Keys the game reacts to; window backends map their own codes onto these (the Android
// back button and the desktop Escape key both become Back).
enum class KeyCode : int {
    Unknown = 0,
    Back,
    Menu,
    Enter,
    Space,
};

class Event {
public:
    enum class Type { Touch, Keyboard, Mouse };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    Node* _currentTarget = nullptr;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), _phase(phase), _touches(std::move(touches)) {}
    TouchPhase getPhase() const { return _phase; }
    // Every touch of the injected batch (swallowing does not shorten this list).
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    TouchPhase _phase;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

// A mouse wheel turn.
class EventMouse : public Event {
public:
    EventMouse(float amount, const Vec2& location) : Event(Type::Mouse), _amount(amount), _location(location) {}
    // Wheel notches; positive when the wheel turns away from the user.
    float getWheelAmount() const { return _amount; }
    // Pointer position in design coordinates (y up).
    const Vec2& getLocation() const { return _location; }

private:
    float _amount;
    Vec2 _location;
};

}  // namespace bw
