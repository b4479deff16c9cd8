/*
 * Builds a machine's transitions from XML and puts it in its start state. Loading sends each child
 * element to the transition reader or to a virtual hook, and starts the state last. State and
 * event names are looked up among those already added, so a machine must register its own before
 * loading.
 */
#include "battle/MachineExt.h"

#include <cstring>
#include <string>

#include "engine/Log.h"

void MachineExt::load_params(const pugi::xml_node&) {}

void MachineExt::load_other(const pugi::xml_node&) {}

void MachineExt::load(const pugi::xml_node& node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "transitions") == 0)
            load_transitions(child);
        else if (std::strcmp(child.name(), "params") == 0)
            load_params(child);
        else
            load_other(child);
    }
    // Handled after the children, so the start state is entered with the loaded transitions and
    // parameters in place.
    const std::string start = node.attribute("start_state").as_string();
    if (start.empty()) return;
    if (!is_exist_state(start)) {
        bw::logf("machine_unit: start_state names no state [%s], state unchanged", start.c_str());
        return;
    }
    this->start(state(start)->get_name());
}

void MachineExt::load_transitions(const pugi::xml_node& node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string from = child.name();
        // The attribute's name is the event and its value the target: an element sleep with
        // seetarget="cocking" leads from sleep to cocking on seetarget.
        const pugi::xml_attribute first = child.first_attribute();
        if (!first) {
            bw::logf("machine_unit: transition from [%s] names no event, ignored", from.c_str());
            continue;
        }
        const std::string eventName = first.name();
        const std::string to = first.value();
        if (!is_exist_state(from)) {
            bw::logf("machine_unit: transition from unknown state [%s] ignored", from.c_str());
            continue;
        }
        if (!is_exist_event(eventName)) {
            bw::logf("machine_unit: transition from [%s] on unknown event [%s] ignored", from.c_str(),
                     eventName.c_str());
            continue;
        }
        if (!is_exist_state(to)) {
            bw::logf("machine_unit: transition from [%s] on [%s] to unknown state [%s] ignored", from.c_str(),
                     eventName.c_str(), to.c_str());
            continue;
        }
        // The checks above ensure that all three lookups have a match; the transition is added by
        // id, not by text.
        state(from)->add_transition(event(eventName)->get_name(), state(to)->get_name());
    }
}
