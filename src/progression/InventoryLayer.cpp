#include "progression/InventoryLayer.h"

#include "battle/ScoreCounter.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/LackOfGold.h"
#include "progression/ScreenHelpers.h"

IntrusivePtr<DialogConfirm> InventoryLayer::expandInventory(bool needed) {
    const std::string name = needed ? kExpandNeeded : kExpandOffered;
    if (DialogConfirm::isDontAsk(name)) {
        expandInventoryAnswer(DialogConfirm::Yes);
        return nullptr;
    }
    IntrusivePtr<DialogConfirm> dialog;
    {
        progression::MacroScope macros;
        macros.set("capacity", std::to_string(InventoryGear::shared().capacity()));
        macros.set("add", std::to_string(GearsBase::shared().expandInventoryValue()));
        macros.set("cost", std::to_string(GearsBase::shared().costExpandInventory()));
        dialog = DialogConfirm::create("ini/inventory/" + name + ".xml", name, true);
    }
    if (!dialog) return nullptr;
    dialog->observer.add(0, [](int answer) { return expandInventoryAnswer(answer); });
    progression::pushModal(dialog.get());
    return dialog;
}

bool InventoryLayer::expandInventoryAnswer(int answer) {
    if (answer & DialogConfirm::No) return true;
    const int price = GearsBase::shared().costExpandInventory();
    auto& counters = ScoreCounter::shared();
    const int gold = counters.getMoney(ScoreCounter::kGold);
    if (gold < price) {
        showDialogOnLackCrystals(price - gold, ScoreCounter::kGold);
        return true;
    }
    // The places first, the price after: a refused change never costs gold.
    InventoryGear::shared().capacityAdd(static_cast<int>(GearsBase::shared().expandInventoryValue()));
    counters.subMoney(ScoreCounter::kGold, price, true);
    progression::playSound("##inventory_action##");
    return true;
}
