/*
 * Stores a whole number as the damage and, when run, hands it to the current board; the node that
 * runs it plays no part.
 */
#include "battle/events/EventPlayerDamage.h"

#include "battle/events/BoardEventHost.h"
#include "battle/events/EventParamText.h"

void EventPlayerDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "damage") {
        readEventInt("playerdamage", name, value, _damage);
    } else {
        EventBase::setParam(name, value);
    }
}

void EventPlayerDamage::execute(NodeExt*) {
    if (BoardEventHost* board = BoardEventHost::current()) board->onPlayerDamaged(_damage);
}
