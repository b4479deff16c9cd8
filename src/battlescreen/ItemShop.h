#pragma once
// The item shop: buys stock of the consumable items for gold (one, five or ten at a
// time) and raises each item's level, with a question before an upgrade.
//
// Contract of "ini/layers/itemshop.xml": a section "boxitems" as in the item box; per
// item N labels "menu/N_count" and price labels "cost" in "menu/N_buy", "menu/N_buy5",
// "menu/N_buy10" (under the item's "normal" picture or directly in the item); a menu
// "N/menu" of level items "1", "2", … with a label "cost" and parameters "disablecolor",
// "disableopacity"; a label "gold" with the player's gold; event "show_select";
// property "activeitem"; parameter "scorelayer" (the wallet panel). Callbacks "buy:N",
// "buy5:N", "buy10:N", "upgrade:L", "info:N".
#include <array>
#include <functional>
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class ItemShop : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/itemshop.xml";
    static constexpr const char* kUpgradeDialog = "ini/dialogs/dialog_bunusitem_upgrade.xml";
    static constexpr const char* kFailDialog = "ini/dialogs/dialog_bunusitem_fail.xml";
    static constexpr const char* kUpgradeKey = "dialog_bunusitem_upgrade";
    static constexpr const char* kFailKey = "dialog_bunusitem_fail";
    static constexpr const char* kGiftKey = "ItemShop_award";
    static constexpr std::array<const char*, 6> kItems = {"bonusitem_lighting", "bonusitem_dynamit",
                                                          "bonusitem_landmine", "bonusitem_firerain",
                                                          "bonusitem_firebomb", "bonusitem_icebomb"};

    struct Item {
        bool consumable = false;
    };

    // Builds the wallet panel named by the parameter "scorelayer"; the map screen's panels
    // fill it in. Unset, the shop shows the gold in its own label "gold" only.
    static inline std::function<IntrusivePtr<bw::Node>(const std::string& path)> makeWalletPanel;

    static IntrusivePtr<ItemShop> create(const std::string& path = kDescription);
    bool init(const std::string& path);
    using LayerExt::init;

    void fetchShop();
    void fetchUpgrade();
    static int getCost(const std::string& name, int count);
    // The level macros N + "_level", and the shop's one-time gift of ten of each item.
    // The start-up calls it once so that descriptions can name the levels.
    static void initializeMacroses();
    void cb_buy(bw::Ref* sender, const std::string& name, int count);
    void cb_upgrade(bw::Ref* sender, int level);
    bool cb_upgradeAnswer(int answer, int level);
    void cb_info(bw::Ref*, const std::string&) {}

    const std::string& getActiveItem() const { return activeItem; }
    void disappearance(bool force) override;
    NodeCallback get_callback_by_description(const std::string& name) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using LayerExt::setProperty;

private:
    std::string activeItem;
    std::map<std::string, Item> boxItems;
};
