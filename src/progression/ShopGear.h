#pragma once
// The gear shop, "ini/layers/shopgears.xml": gear bought with gold, each purchase asked
// through "ini/dialogs/dialog_buygear.xml"; a wallet from "ini/scores_shopgear.xml".
//
// Contract: buttons whose callback is "buy:" + kind + ":" + level, each with a label
// "normal/cost" reading the currency sign and the price ("@120"); an optional scroll
// menu "list" the mouse wheel scrolls.
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/EventListener.h"
#include "scenes/NodeExtKinds.h"

class ShopGear : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/shopgears.xml";
    static constexpr const char* kWallet = "ini/scores_shopgear.xml";
    static constexpr const char* kDialog = "ini/dialogs/dialog_buygear.xml";

    static IntrusivePtr<ShopGear> create();
    bool init() override;

    // The price on the button's "normal/cost" label without its currency sign; 0 when
    // there is no such label.
    static int getCost(bw::Node* button);
    void cb_buy(bw::Ref* sender, const std::string& kind, int level);
    // Without the No bit: buys when the gold and a place allow it (true), otherwise shows
    // the lack-of-gold notice or the enlarge question and keeps the dialog (false).
    bool cb_buyAnswer(int answer, const std::string& kind, int level, int price);

    void onEnter() override;
    void onExit() override;
    NodeCallback get_callback_by_description(const std::string& name) override;

private:
    IntrusivePtr<bw::EventListenerMouse> wheel;
};

// Opens the gear shop over the running layer stack (the map's "shop" button).
void pushShopGear();
