#pragma once
// The inventory screen's main layer, and the inventory enlargement other screens offer
// (battle result, daily award, chests, shop).
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/DialogConfirm.h"

class InventoryLayer {
public:
    static constexpr const char* kExpandNeeded = "dialog_expandinventory";
    static constexpr const char* kExpandOffered = "dialog_expandinventoryrequest";

    // Asks to enlarge the inventory: "dialog_expandinventory" when an action needs a
    // place, "dialog_expandinventoryrequest" when it is only offered. With the question
    // switched off the answer is Yes at once and nothing is returned; otherwise the dialog
    // is pushed on the running layer stack and returned, so callers can listen too.
    static IntrusivePtr<DialogConfirm> expandInventory(bool needed);
    // Without the No bit: pays and enlarges, or shows the lack-of-gold notice. True.
    static bool expandInventoryAnswer(int answer);
};
