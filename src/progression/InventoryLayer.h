#pragma once
// The inventory screen's layer. For now only its enlargement offer lives here (the battle
// result and the daily award ask it); the screen itself grows around it later.
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/DialogConfirm.h"
#include "scenes/NodeExtKinds.h"

class InventoryLayer : public LayerExt {
public:
    static constexpr const char* kExpandDialog = "ini/inventory/dialog_expandinventory.xml";
    static constexpr const char* kExpandRequestDialog = "ini/inventory/dialog_expandinventoryrequest.xml";
    static constexpr const char* kExpandKey = "dialog_expandinventory";
    static constexpr const char* kExpandRequestKey = "dialog_expandinventoryrequest";

    // Offers to enlarge the inventory: `needed` when an action cannot go on without a free
    // place, otherwise as an offer. With the question switched off the enlargement is
    // tried at once and nothing is returned; otherwise the dialog, already pushed on the
    // running scene, so that the caller can hear the answer too.
    static IntrusivePtr<DialogConfirm> expandInventory(bool needed);
    // Anything but a refusal buys the enlargement when the gold suffices. Always true.
    static bool expandInventoryAnswer(int answer);
};
