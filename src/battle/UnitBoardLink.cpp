// The unit's side of the board's bookkeeping: moves and changes of side reach the
// watcher (the targeting index) as they happen, whoever makes them (movers, actions,
// events, projectiles taking their shooter's side).
#include "battle/Unit.h"

void Unit::setPosition(const bw::Vec2& position) {
    if (!_boardWatcher || _quietBox.holds(position)) {
        bw::Node::setPosition(position);
        return;
    }
    const bw::Vec2 from = getPosition();
    bw::Node::setPosition(position);
    _boardWatcher->unitMoved(*this, from);
}

void Unit::setType(UnitType type) {
    const int fromSide = static_cast<int>(_type) >> 8;
    _type = type;
    if (_boardWatcher && fromSide != (static_cast<int>(type) >> 8)) _boardWatcher->unitSideChanged(*this, fromSide);
}
