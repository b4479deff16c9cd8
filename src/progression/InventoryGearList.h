#pragma once
// The player's gear in the inventory screen: one button per stack, free places after
// them, a vertical scrolling grid. A finger that moves sideways from an idle gear drags it
// out of the list instead of scrolling; releasing it tells the throw observers where.
//
// Parameters: "shiftonpullgear" (where the dragged picture sits from the finger).
#include <functional>
#include <list>
#include <map>

#include "core/IntrusivePtr.h"
#include "core/Observer.h"
#include "progression/GearIcon.h"
#include "scenes/NodeExt.h"
#include "scenes/ScrollMenu.h"

class InventoryLayer;

class InventoryGearList : public ScrollMenu, public NodeExt {
public:
    InventoryGearList() = default;
    bool init() override;
    bw::Node* as_node_pointer() override { return this; }

    // Reads the parameters and builds the list.
    void onLoadFinished();
    void buildList();
    IntrusivePtr<GearIcon> createGear(const GearItemPtr& gear, int count);
    GearIcon* addGearItem(const std::list<GearItemPtr>& stack, int count);
    void addEmptySpaceItem();
    void cb_select(bw::Ref* sender, const GearItemPtr& gear, int count);
    GearItemPtr getSelectedGear() const;
    GearIcon* getSelectedIcon() const { return selectedIcon.get(); }
    int getSelectedCount() const;
    void sellSelected();
    bool sellSelectedAnswer(int answer, const GearItemPtr& gear);
    void upgradeSelected();
    bool upgradeSelectedAnswer(int answer, const GearItemPtr& gear);
    void setInventoryLayer(InventoryLayer* layer) { inventoryLayer = layer; }
    bool isDragging() const { return dragging; }
    bw::Node* getDragNode() const { return dragNode.get(); }

    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;
    void onTouchCancelled(bw::Touch* touch, bw::Event* event) override;
    void onEnter() override;
    void onExit() override;

    Observer<InventoryGearList, std::function<void(const GearItemPtr&)>> pullObservers;
    Observer<InventoryGearList, std::function<void(const bw::Vec2&, const GearItemPtr&)>> throwObservers;
    Observer<InventoryGearList, std::function<void(const GearItemPtr&, int)>> selectObservers;

protected:
    void onScrollBegan(bw::Touch* touch, const bw::Vec2& delta) override;
    void onScrollMoved(bw::Touch* touch, const bw::Vec2& delta) override;

private:
    void startDrag(bw::Touch* touch);
    void endDrag(bw::Touch* touch);
    void clearButtons();

    std::map<GearIcon*, std::list<GearItemPtr>> stacks;  // the buttons are held by the menu
    IntrusivePtr<GearIcon> selectedIcon;
    IntrusivePtr<GearIcon> touchedIcon;
    bool dragging = false;
    IntrusivePtr<bw::Node> dragNode;
    GearItemPtr dragGear;
    bw::Vec2 dragOrigin, touchStart, shiftOnPull;
    bool rebuildPending = false;
    InventoryLayer* inventoryLayer = nullptr;
    IntrusivePtr<bw::EventListenerMouse> wheel;
};
