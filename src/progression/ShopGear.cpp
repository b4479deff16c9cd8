/*
 * Sells gear through buttons defined in the layer's description. get_callback_by_description()
 * parses a button's callback text into kind and level, cb_buy() reads the price off the pressed
 * button and opens a confirm dialog, and the answer goes to cb_buyAnswer(), which checks gold and
 * room before it adds the gear and takes the money. The mouse wheel is listened to only between
 * onEnter() and onExit().
 */
#include "progression/ShopGear.h"

#include <cstdlib>

#include "battle/ScoreCounter.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "progression/InventoryGear.h"
#include "progression/InventoryLayer.h"
#include "progression/LackOfGold.h"
#include "progression/ScreenHelpers.h"
#include "progression/ScreenHooks.h"
#include "progression/ScoreLayer.h"
#include "scenes/DialogConfirm.h"
#include "scenes/ScrollMenu.h"

IntrusivePtr<ShopGear> ShopGear::create() {
    auto layer = bw::make_intrusive<ShopGear>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool ShopGear::init() {
    if (!LayerExt::init()) return false;
    load(kDescription);
    if (IntrusivePtr<ScoreLayer> wallet = ScoreLayer::create(kWallet)) addChild(wallet.get(), 100);
    return true;
}

void ShopGear::onEnter() {
    LayerExt::onEnter();
    // Without a "list" there is nothing to scroll, and a listener still held must not be
    // registered a second time.
    if (!getChildByName("list") || wheel) return;
    wheel = bw::EventListenerMouse::create();
    const uint32_t id = extensionId();
    // The shop is looked up by id on each event, so a scroll that arrives after it is gone finds
    // null and does nothing.
    wheel->onMouseScroll = [id](bw::EventMouse* event) {
        auto* shop = dynamic_cast<ShopGear*>(NodeExt::findAlive(id));
        auto* list = shop ? dynamic_cast<ScrollMenu*>(shop->getChildByName("list")) : nullptr;
        if (list) list->scroll(0, event->getWheelAmount() > 0 ? -1 : 1);
    };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel.get(), this);
}

void ShopGear::onExit() {
    if (wheel) bw::Director::instance().getEventDispatcher().removeEventListener(wheel.get());
    // Cleared so that the next onEnter() passes its check and registers a new listener.
    wheel = nullptr;
    LayerExt::onExit();
}

int ShopGear::getCost(bw::Node* button) {
    auto* label = getNodeByPath<bw::Label>(button, "normal/cost");
    // A description cannot reach into the button's picture; its own child "cost" serves.
    if (!label) label = getNodeByPath<bw::Label>(button, "cost");
    // The first character is the currency sign: "@120" is read from index 1 and gives 120, while a
    // lone "@" is too short and gives 0.
    if (!label || label->getString().size() < 2) return 0;
    return std::atoi(label->getString().c_str() + 1);
}

void ShopGear::cb_buy(bw::Ref* sender, const std::string& kind, int level) {
    const int price = getCost(dynamic_cast<bw::Node*>(sender));
    IntrusivePtr<DialogConfirm> dialog;
    {
        // The macros must be set before the dialog is created, as its texts are built from them;
        // they are erased when this block ends.
        progression::MacroScope macros;
        macros.set("gearname", progression::tr("gear" + kind + "_caption"));
        macros.set("gearlevel", std::to_string(level));
        macros.set("cost", std::to_string(price));
        dialog = DialogConfirm::create(kDialog, "buygear", false);
    }
    if (!dialog) return;
    // The dialog's observer holds a reference to the shop, so the shop is still there when the
    // answer comes.
    IntrusivePtr<ShopGear> self(this);
    dialog->observer.add(extensionId(), [self, kind, level, price](int answer) {
        return self->cb_buyAnswer(answer, kind, level, price);
    });
    progression::pushModal(dialog.get());
}

// The price is the one read when the button was pressed, the same that the dialog showed. With 80
// gold and a price of 120 the notice is asked for the missing 40.
bool ShopGear::cb_buyAnswer(int answer, const std::string& kind, int level, int price) {
    if (answer & DialogConfirm::No) return true;
    auto& counters = ScoreCounter::shared();
    const int gold = counters.getMoney(ScoreCounter::kGold);
    if (gold < price) {
        showDialogOnLackCrystals(price - gold, ScoreCounter::kGold);
        return false;
    }
    auto& inventory = InventoryGear::shared();
    // Gear equal to a piece already owned passes even when no place is free.
    if (!inventory.isExistEqual(kind, level) && !inventory.isFreeSpace()) {
        InventoryLayer::expandInventory(true);
        return false;
    }
    // The gear first: a purchase the inventory refuses costs nothing.
    if (!inventory.add(kind, level)) return true;
    progression::playSound("##buy_gear##");
    counters.subMoney(ScoreCounter::kGold, price, true);
    ParamCollection event;
    event["event"] = "shop_gears";
    event["name"] = kind;
    event["level"] = std::to_string(level);
    screenHooks().send("shop_gears", event);
    return true;
}

NodeCallback ShopGear::get_callback_by_description(const std::string& name) {
    if (name.find("buy") != std::string::npos) {
        // "buy:" + kind + ":" + level.
        const auto first = name.find(':');
        // For "buy:range:2" the colons are at 3 and 9, so the kind is "range" and the level 2.
        // Both colons are required.
        const auto second = first == std::string::npos ? first : name.find(':', first + 1);
        if (second == std::string::npos) {
            bw::logf("shop: callback [%s] names no gear (buy:kind:level)", name.c_str());
            return nullptr;
        }
        const std::string kind = name.substr(first + 1, second - first - 1);
        const int level = std::atoi(name.c_str() + second + 1);
        const uint32_t id = extensionId();
        return [id, kind, level](bw::Ref* sender) {
            if (auto* shop = dynamic_cast<ShopGear*>(NodeExt::findAlive(id))) shop->cb_buy(sender, kind, level);
        };
    }
    return LayerExt::get_callback_by_description(name);
}

void pushShopGear() {
    if (IntrusivePtr<ShopGear> shop = ShopGear::create()) progression::pushModal(shop.get());
}
