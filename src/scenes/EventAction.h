#pragma once
// Running and stopping the owner's named actions on a target.
#include <string>

#include "scenes/EventBase.h"

// "action" names a prototype in the owner's actions; "state" is "run" (a fresh copy runs
// on the target, tagged with the prototype's identity) or "stop" (one running copy stops).
class EventAction : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    // It finds the action through the owner it runs for.
    bool isSharable() const override { return true; }

protected:
    std::string actionName;
    std::string state;
};

class EventRunAction : public EventAction {
public:
    EventRunAction() { state = "run"; }
};

class EventStopAction : public EventAction {
public:
    EventStopAction() { state = "stop"; }
};

class EventStopAllAction : public EventBase {
public:
    void execute(NodeExt* owner) override;
    std::string getParam(const std::string& name) override { return EventBase::getParam(name); }
};
