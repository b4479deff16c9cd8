#pragma once
// One finger on the screen, in design coordinates (y up). The record lives from the
// finger going down until it is lifted or cancelled; listeners may keep a handle to it.
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace bw {

class Touch : public Ref {
public:
    // A finger that has just gone down: start, previous and current location coincide.
    Touch(int id, const Vec2& location) : _id(id), _location(location), _previous(location), _start(location) {}

    // The device's finger id; reused by later fingers, unlike Ref::id().
    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    // Movement since the previous event of this finger.
    Vec2 getDelta() const { return _location - _previous; }

    // The finger reached a new location (the dispatcher calls this for moves and ends).
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

}  // namespace bw
