/*
 * Sells stock and levels of items for gold. Opening the shop refreshes the level macros, loads the
 * description, whose "boxitems" section fills boxItems, and then writes counts, prices and button
 * states into the loaded nodes. Purchases run through cb_buy, upgrades through cb_upgrade and then
 * cb_upgradeAnswer; both paths change UserData and the ScoreCounter, save, and refill the labels.
 * Levels are kept in UserData under "BonusItemLevel" plus the item's name, and prices come from
 * the DataBase table named after the item.
 */
#include "battlescreen/ItemShop.h"

#include <algorithm>

#include "app/Statistic.h"
#include "battle/ScoreCounter.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "scenes/DialogConfirm.h"
#include "storage/DataBase.h"
#include "storage/UserData.h"

namespace {

int itemLevel(const std::string& name) { return UserData::shared().get<int>("BonusItemLevel" + name, 0); }

// A negative row or a missing cell reads as 0. An item without "maxlevel" therefore gets no level
// buttons filled in and cannot be upgraded.
int databaseInt(const std::string& table, const std::string& field, int row) {
    const DataBase& database = DataBase::shared();
    if (row < 0 || !database.isExist(table, field, row)) return 0;
    return database.get<int>(table, field, row);
}

void setLabel(bw::Node* root, const std::string& path, const std::string& text) {
    if (auto* label = dynamic_cast<bw::Label*>(getNodeByPath(root, path))) label->setString(text);
}

// A price label under the item's normal picture, or directly in the item.
void setPrice(bw::Node* root, const std::string& item, int price) {
    const std::string text = "@" + std::to_string(price);
    bw::Node* label = getNodeByPath(root, item + "/normal/cost");
    if (!label) label = getNodeByPath(root, item + "/cost");
    if (auto* l = dynamic_cast<bw::Label*>(label)) l->setString(text);
}

// The layer is shown only if the running scene is a LayerStackTarget; otherwise the call has no
// effect.
void pushModal(bw::Layer* layer) {
    if (auto* stack = dynamic_cast<LayerStackTarget*>(bw::Director::instance().getRunningScene()))
        stack->pushLayer(layer, true, false);
}

}  // namespace

IntrusivePtr<ItemShop> ItemShop::create(const std::string& path) {
    auto shop = bw::make_intrusive<ItemShop>();
    if (!shop->init(path)) return nullptr;
    return shop;
}

bool ItemShop::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    // Before the description: the gift is in the counts it shows.
    initializeMacroses();
    load(path);
    fetchShop();
    fetchUpgrade();
    const std::string wallet = getParamCollection().get("scorelayer");
    if (!wallet.empty() && makeWalletPanel)
        if (IntrusivePtr<bw::Node> panel = makeWalletPanel(wallet)) addChild(panel.get());
    return true;
}

void ItemShop::initializeMacroses() {
    UserData& data = UserData::shared();
    // The flag is read first and set before the items are added, so only the first call gives the
    // gift. Later calls, such as the one after an upgrade, just refresh the macros.
    const bool gift = !data.get<bool>(kGiftKey, false);
    data.write(kGiftKey, true);
    for (const char* name : kItems) {
        const int level = itemLevel(name);
        // The macro groups levels in threes: levels 0 to 3 give 1, 4 to 6 give 2, 7 to 9 give 3.
        xmlLoader::macros::set(std::string(name) + "_level", std::to_string(std::max(level - 1, 0) / 3 + 1));
        if (gift) data.bonusitem_add(name, 10);
    }
    if (gift) data.save();
}

int ItemShop::getCost(const std::string& name, int count) {
    // Row 0 holds the stock prices: a count of 1 reads "cost", 5 reads "cost5" and 10 reads
    // "cost10". Each is the price of the whole pack. Rows from 1 up in "cost" are the upgrade
    // prices by level.
    return databaseInt(name, count < 2 ? std::string("cost") : "cost" + std::to_string(count), 0);
}

bool ItemShop::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "boxitems") return LayerExt::loadXmlEntity(tag, element);
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        Item item;
        item.consumable = strToBool(child.attribute("consumable").as_string("false"));
        // emplace keeps the first entry when a name occurs twice.
        boxItems.emplace(child.attribute("name").as_string(""), item);
    }
    return true;
}

bool ItemShop::setProperty(const std::string& name, const std::string& value) {
    if (name == "activeitem") {
        // A non-empty value ties the shop to one item: cb_upgrade works only with it, and
        // disappearance treats a close request differently.
        activeItem = xmlLoader::macros::parse(value);
        return true;
    }
    return LayerExt::setProperty(name, value);
}

NodeCallback ItemShop::get_callback_by_description(const std::string& name) {
    // The callbacks carry the id and look the shop up at each press, so a late one does nothing
    // once the shop is gone.
    const uint32_t id = extensionId();
    auto shop = [id] { return dynamic_cast<ItemShop*>(NodeExt::findAlive(id)); };
    struct Buy {
        const char* prefix;
        int count;
    };
    for (const Buy& buy : {Buy{"buy:", 1}, Buy{"buy5:", 5}, Buy{"buy10:", 10}}) {
        const std::string prefix = buy.prefix;
        // A test for "starts with". The colon is part of the prefix, so "buy5:bonusitem_icebomb"
        // does not match "buy:" and yields the item "bonusitem_icebomb" with count 5.
        if (name.rfind(prefix, 0) != 0) continue;
        return [shop, item = name.substr(prefix.size()), count = buy.count](bw::Ref* sender) {
            if (ItemShop* s = shop()) s->cb_buy(sender, item, count);
        };
    }
    if (name.rfind("upgrade:", 0) == 0) {
        const int level = strToInt(name.substr(8));
        return [shop, level](bw::Ref* sender) {
            if (ItemShop* s = shop()) s->cb_upgrade(sender, level);
        };
    }
    if (name.rfind("info:", 0) == 0)
        return [shop, item = name.substr(5)](bw::Ref* sender) {
            if (ItemShop* s = shop()) s->cb_info(sender, item);
        };
    return LayerExt::get_callback_by_description(name);
}

void ItemShop::fetchShop() {
    setLabel(this, "gold", "@" + std::to_string(ScoreCounter::shared().getMoney(ScoreCounter::kGold)));
    for (const auto& [name, item] : boxItems) {
        // Only consumables show a count, while prices are written for every item. Labels the
        // description lacks are skipped.
        if (item.consumable) setLabel(this, "menu/" + name + "_count", std::to_string(UserData::shared().bonusitem_count(name)));
        setPrice(this, "menu/" + name + "_buy", getCost(name, 1));
        setPrice(this, "menu/" + name + "_buy5", getCost(name, 5));
        setPrice(this, "menu/" + name + "_buy10", getCost(name, 10));
    }
}

void ItemShop::fetchUpgrade() {
    for (const auto& [name, item] : boxItems) {
        bw::Node* menu = getNodeByPath(this, name + "/menu");
        if (!menu) continue;
        const int levels = databaseInt(name, "maxlevel", 0);
        const int current = itemLevel(name);
        // The bound is exclusive: a "maxlevel" of 4 fills buttons "1" to "3", matching the limit
        // in cb_upgradeAnswer.
        for (int level = 1; level < levels; ++level) {
            auto* button = dynamic_cast<bw::MenuItem*>(menu->getChildByName(std::to_string(level)));
            if (!button) continue;
            // Every level above the current one stays enabled, not just the next. At level 1,
            // buttons 2 and 3 can both be pressed, and cb_upgrade answers 3 with the fail dialog.
            const bool open = current < level;
            button->setEnabled(open);
            setPrice(menu, std::to_string(level), databaseInt(name, "cost", level));
            const ParamCollection* params = nullptr;
            if (auto* ext = dynamic_cast<NodeExt*>(button)) params = &ext->getParamCollection();
            if (open || !params) {
                button->setColor(bw::Color3B::white());
                button->setOpacity(255);
            } else {
                button->setColor(strToColor3B(params->get("disablecolor", "ffffff")));
                // Clamped before the cast, since a value such as 300 would wrap to 44 in eight
                // bits.
                button->setOpacity(static_cast<uint8_t>(std::clamp(strToInt(params->get("disableopacity", "255")), 0, 255)));
            }
        }
    }
}

void ItemShop::cb_buy(bw::Ref*, const std::string& name, int count) {
    const int price = getCost(name, count);
    ScoreCounter& wallet = ScoreCounter::shared();
    // Gold equal to the price is enough. With less, the method returns before anything has
    // changed.
    if (wallet.getMoney(ScoreCounter::kGold) < price) return;
    UserData& data = UserData::shared();
    data.bonusitem_add(name, count);
    wallet.subMoney(ScoreCounter::kGold, price, true);
    data.save();
    fetchShop();
    ParamCollection event;
    event["event"] = "shop_item_buy";
    event["item"] = name;
    mlStatistic::shared().send(event);
}

void ItemShop::cb_upgrade(bw::Ref*, int level) {
    if (activeItem.empty()) return;
    const int current = itemLevel(activeItem);
    if (level != current + 1) {
        if (IntrusivePtr<DialogConfirm> fail = DialogConfirm::create(kFailDialog, kFailKey, false)) {
            fail->setName(kFailKey);
            pushModal(fail.get());
        }
        return;
    }
    // With the question switched off, the upgrade still goes through the answer handler, so its
    // limit and gold checks apply either way.
    if (DialogConfirm::isDontAsk(kUpgradeKey)) {
        cb_upgradeAnswer(DialogConfirm::Yes, current);
        return;
    }
    // The macro is set only while the dialog is being created, so that its description can name
    // the price. It is erased before the null check, so a failed creation does not leave it
    // behind.
    xmlLoader::macros::set("cost", std::to_string(databaseInt(activeItem, "cost", current + 1)));
    IntrusivePtr<DialogConfirm> question = DialogConfirm::create(kUpgradeDialog, kUpgradeKey, true);
    xmlLoader::macros::erase("cost");
    if (!question) return;
    question->setName(kUpgradeKey);
    const uint32_t id = extensionId();
    // The dialog may outlive the shop, so the observer looks it up by id and returns true without
    // buying when it is gone.
    question->observer.add(id, [id, current](int answer) {
        auto* shop = dynamic_cast<ItemShop*>(NodeExt::findAlive(id));
        return shop ? shop->cb_upgradeAnswer(answer, current) : true;
    });
    pushModal(question.get());
}

bool ItemShop::cb_upgradeAnswer(int answer, int) {
    if (answer & DialogConfirm::No) return true;
    // The level is read again rather than taken from the value captured when the question was
    // asked, so the upgrade always follows the stored level.
    const int next = itemLevel(activeItem) + 1;
    // Past the last level the table has no price: nothing to buy, rather than a free level.
    if (next >= databaseInt(activeItem, "maxlevel", 0)) return true;
    const int price = databaseInt(activeItem, "cost", next);
    ScoreCounter& wallet = ScoreCounter::shared();
    if (wallet.getMoney(ScoreCounter::kGold) >= price) {
        UserData& data = UserData::shared();
        data.write("BonusItemLevel" + activeItem, next);
        wallet.subMoney(ScoreCounter::kGold, price, true);
        data.save();
        // Both refills read the stored level and gold, so they come after the writes above.
        fetchUpgrade();
        fetchShop();
        ParamCollection event;
        event["event"] = "shop_item_upgrade";
        event["item"] = activeItem;
        event["level"] = std::to_string(next);
        mlStatistic::shared().send(event);
    }
    // The new level may start another group of three: going from 3 to 4 changes the macro from 1
    // to 2.
    initializeMacroses();
    return true;
}

// While an item is active, an unforced request does not close the shop but runs the "show_select"
// event. A forced one closes it in either case.
void ItemShop::disappearance(bool force) {
    if (activeItem.empty() || force) {
        LayerExt::disappearance(force);
        return;
    }
    runEvent("show_select");
}
