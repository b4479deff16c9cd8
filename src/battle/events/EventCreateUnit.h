#pragma once
// "createunit": splits the unit that runs it into new creeps spread on a circle around
// it; each walks the rest of the parent's route and takes over its bounty and health
// multiplier.
#include <string>
#include <vector>

#include "scenes/EventBase.h"

class EventCreateUnit : public EventBase {
public:
    void execute(NodeExt* owner) override;
    // "units" (comma-separated creep names, appended; at most kMaxUnitsPerEvent in all,
    // the rest logged and dropped), "radius".
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return std::string(); }

    const std::vector<std::string>& getUnits() const { return _units; }
    float getRadius() const { return _radius; }

private:
    std::vector<std::string> _units;
    float _radius = 0;
};
