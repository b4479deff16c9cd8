#pragma once
// "createwildfire": sets an area on fire around the event's target, or, with action
// "shoot", sends a fire groove in one of the four diagonal directions. The flames are
// drawn by the fire builders (WildFire), which every board installs here; without them
// the event decides what would burn and draws nothing.
#include <functional>
#include <string>

#include "scenes/EventBase.h"

class EventWildFire : public EventBase {
public:
    struct Builders {
        std::function<void(bw::Node* target)> createFire;
        // Indexed by direction: 45, 135, 225, 315 degrees.
        std::function<void(bw::Node* target, bw::Node* parent)> create45, create135, create225, create315;
    };
    // Returns the previous builders.
    static Builders setBuilders(Builders builders);
    // Whether any builder is installed.
    static bool hasBuilders();

    void execute(NodeExt* owner) override;
    // "direction" (degrees), "action", "parent" (node path below the target).
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return std::string(); }

    int getDirection() const { return _direction; }
    const std::string& getAction() const { return _action; }
    const std::string& getParent() const { return _parent; }

private:
    int _direction = 0;
    std::string _action;
    std::string _parent;
};
