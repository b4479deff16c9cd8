#pragma once
// Builds a description the way the class that owns it does, for tools that have no such
// class at hand: into a stand-in that offers just the callback names booked for the
// description (callbackContracts), around such a stand-in, or by its root's type when
// nothing is booked.
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/CallbackContracts.h"
#include "scenes/NodeExtKinds.h"

namespace lint {

// A screen layer, so that a viewer shows the description entering as a screen does; its
// callbacks are only the booked ones, not a layer's own.
class ContractOwner : public LayerExt {
public:
    explicit ContractOwner(CallbackNames names) : _names(std::move(names)) {}
    // A callback that does nothing for every booked name; nothing for any other.
    NodeCallback get_callback_by_description(const std::string& name) override;

private:
    CallbackNames _names;
};

struct OwnedBuild {
    IntrusivePtr<bw::Node> root;     // what was built (the stand-in itself when built into it)
    IntrusivePtr<ContractOwner> owner;  // the stand-in, or null when nothing is booked
};

OwnedBuild buildAsItsOwnerWould(const std::string& path);

}  // namespace lint
