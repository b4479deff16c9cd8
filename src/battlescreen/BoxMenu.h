#pragma once
// The item box: a fold-out panel of recharging buttons for consumable items (with a stock
// in the user data) and skills. Open the panel, pick an item, tap the map: the battle
// layer asks the board to drop the item there, and only when it lands does the box take
// one from the stock and recharge the button.
//
// Contract of "ini/gamescene/skillsmenu.xml": a section "boxitems" of elements with
// "name" and "consumable"; per item a "menuitemcooldown" child of that name (a consumable
// one may hold a label "count"); parameter "autoclose"; events "open" (leaving the closed
// state), "open2" (entering the open state), "close". Callbacks "open", "close",
// "itemshop" and every item name.
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Observer.h"
#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "fsm/FiniteState.h"
#include "scenes/MenuItemCooldown.h"
#include "scenes/NodeExt.h"

class BoxMenu : public bw::Menu, public NodeExt, public FiniteState::Machine {
public:
    static constexpr const char* kDescription = "ini/gamescene/skillsmenu.xml";
    enum State { kClose = 0, kOpen = 1, kWait = 2 };
    enum EventId { kEventOpen = 0, kEventClose = 1, kEventSelected = 2, kEventBack = 3 };

    struct Item {
        bool consumable = false;
    };

    static IntrusivePtr<BoxMenu> create(const std::string& path = kDescription);
    ~BoxMenu() override;
    bool init(const std::string& path);
    using NodeExt::init;
    bw::Node* as_node_pointer() override { return this; }

    void activate();
    void deactivate();
    void openPanel();
    void closePanel();
    bool isItemActive(const std::string& name) const;
    void consume(const std::string& name);
    // The board has dropped the item: one fewer in stock, and the button recharges (or
    // stays off when the stock is used up).
    void itemWasCreated(const std::string& name);
    void displayCountItems();
    bool createItem(const bw::Vec2& screenPoint);
    void tempDisable();
    int getStateId() const;
    const std::string& getSelectedName() const { return selectedName; }
    MenuItemCooldown* getSelectedItem() const { return selectedItem.get(); }
    MenuItemCooldown* itemButton(const std::string& name);
    const std::map<std::string, Item>& getBoxItems() const { return boxItems; }

    void touchOnBoard(const bw::Vec2&) {}
    void onActivateItem(int) {}

    void onEnter() override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    NodeCallback get_callback_by_description(const std::string& name) override;

    // Told when the player taps the map with an item chosen: (box, item, point on the map).
    Observer<BoxMenu, std::function<void(BoxMenu*, const std::string&, const bw::Vec2&)>> placeObservers;

private:
    void init_machine();
    void close();
    void close_deactivate();
    void open();
    void wait() {}
    void selectItem(bw::Ref* sender, const std::string& name);
    void showItemShop();
    bool autoclose() const;

    static constexpr int kTempDisableTag = 0x0b0c;

    IntrusivePtr<MenuItemCooldown> selectedItem;
    std::string selectedName;
    std::map<std::string, Item> boxItems;
};
