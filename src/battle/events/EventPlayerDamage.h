#pragma once
// "playerdamage": charges the player lives; a negative damage grants them.
#include <string>

#include "scenes/EventBase.h"

class EventPlayerDamage : public EventBase {
public:
    void execute(NodeExt* owner) override;
    // "damage" (an integer; the empty text is 0).
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return std::string(); }

    int getDamage() const { return _damage; }

private:
    int _damage = 1;
};
