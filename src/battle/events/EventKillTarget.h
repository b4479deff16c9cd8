#pragma once
// "killtarget": takes the health of the unit's first target, or of the first live unit
// with the given name; the board turns it into a kill on its next frame.
#include <string>

#include "scenes/EventBase.h"

class EventKillTarget : public EventBase {
public:
    void execute(NodeExt* owner) override;
    // "target" (a unit name; empty: the unit's first target).
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return std::string(); }

    const std::string& getTargetName() const { return _target; }

private:
    std::string _target;
};
