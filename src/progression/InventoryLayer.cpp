#include "progression/InventoryLayer.h"

#include "battle/ScoreCounter.h"
#include "core/Macros.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "media/AudioEngine.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "scenes/NodeKinds.h"

IntrusivePtr<DialogConfirm> InventoryLayer::expandInventory(bool needed) {
    const std::string key = needed ? kExpandKey : kExpandRequestKey;
    if (DialogConfirm::isDontAsk(key)) {
        expandInventoryAnswer(DialogConfirm::Yes);
        return nullptr;
    }
    const GearsBase& base = GearsBase::shared();
    xmlLoader::macros::set("capacity", std::to_string(InventoryGear::shared().capacity()));
    xmlLoader::macros::set("add", std::to_string(base.expandInventoryValue()));
    xmlLoader::macros::set("cost", std::to_string(base.costExpandInventory()));
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(needed ? kExpandDialog : kExpandRequestDialog, key, true);
    for (const char* name : {"capacity", "add", "cost"}) xmlLoader::macros::erase(name);
    if (!dialog) return nullptr;
    dialog->setName(key);
    dialog->observer.add(0, [](int answer) { return expandInventoryAnswer(answer); });
    if (auto* stack = dynamic_cast<LayerStackTarget*>(bw::Director::instance().getRunningScene()))
        stack->pushLayer(dialog.get(), true, false);
    return dialog;
}

bool InventoryLayer::expandInventoryAnswer(int answer) {
    if (answer & DialogConfirm::No) return true;
    const int price = GearsBase::shared().costExpandInventory();
    ScoreCounter& wallet = ScoreCounter::shared();
    if (wallet.getMoney(ScoreCounter::kGold) < price) {
        // The screen that offers more gold comes with the shop screens.
        bw::logf("inventory: enlarging costs [%d] gold, the player has [%d]", price, wallet.getMoney(ScoreCounter::kGold));
        return true;
    }
    InventoryGear::shared().capacityAdd(static_cast<int>(GearsBase::shared().expandInventoryValue()));
    wallet.subMoney(ScoreCounter::kGold, price, true);
    AudioEngine::shared().playEffect("##inventory_action##");
    return true;
}
