#pragma once
// A state machine that reads its transitions (and, through its subclasses, its parameters)
// from the "machine_unit" section of a unit description.
#include <pugixml.hpp>

#include "fsm/FiniteState.h"

class MachineExt : public FiniteState::Machine {
public:
    MachineExt() = default;
    ~MachineExt() override = default;

    // The "params" child; nothing to read at this level.
    virtual void load_params(const pugi::xml_node& node);
    // Any child other than "transitions" and "params".
    virtual void load_other(const pugi::xml_node& node);

    // Visits the children in document order ("transitions", "params", anything else), then
    // starts the state named by "start_state" when that attribute is not empty.
    void load(const pugi::xml_node& node);
    // One transition per child element: <source event="target"/>; only the first attribute
    // counts. Names that match nothing are logged and make the transition ineffective; a
    // second transition for the same source and event keeps the first.
    void load_transitions(const pugi::xml_node& node);
};
