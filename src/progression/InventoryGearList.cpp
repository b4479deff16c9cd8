/*
 * Shows the stacks of the inventory as buttons in a scrolling grid and turns touches into
 * selecting, selling, merging or dragging a gear. Each rebuild throws the buttons away and makes
 * them again from InventoryGear, carrying the selection over by item id. Selection changes pass
 * through cb_select, which marks the button and tells the observers. A drag locks scrolling and
 * puts off rebuilds until the finger is released or the touch is cancelled. Selling and merging
 * run in two steps, a check with a possible dialog and then an answer method that works out the
 * price again.
 */
#include "progression/InventoryGearList.h"

#include <algorithm>
#include <cmath>

#include "battle/ScoreCounter.h"
#include "core/Convert.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/InventoryLayer.h"
#include "progression/LackOfGold.h"
#include "progression/ScreenHelpers.h"
#include "progression/ScreenHooks.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

bool InventoryGearList::init() { return ScrollMenu::init() && NodeExt::init(); }

void InventoryGearList::onLoadFinished() {
    shiftOnPull = strToPoint(params.get("shiftonpullgear", "0x0"));
    buildList();
}

void InventoryGearList::onEnter() {
    ScrollMenu::onEnter();
    if (wheel) return;
    wheel = bw::EventListenerMouse::create();
    // The listener keeps the id instead of the pointer, so an event that comes after the list is
    // gone finds nothing and does nothing.
    const uint32_t id = extensionId();
    wheel->onMouseScroll = [id](bw::EventMouse* event) {
        // Only the sign of the wheel counts: amounts of 1 and 3 both scroll by -1, while zero or
        // less scrolls by 1.
        if (auto* list = dynamic_cast<InventoryGearList*>(NodeExt::findAlive(id)))
            list->scroll(0, event->getWheelAmount() > 0 ? -1 : 1);
    };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel.get(), this);
}

// Drops the listener so that the next onEnter makes a new one. A drag under way ends here without
// a word to the throw observers.
void InventoryGearList::onExit() {
    if (wheel) bw::Director::instance().getEventDispatcher().removeEventListener(wheel.get());
    wheel = nullptr;
    if (dragNode) dragNode->removeFromParent();
    dragNode = nullptr;
    dragging = false;
    ScrollMenu::onExit();
}

// The callbacks hold raw button pointers and the map is keyed by them, so both are cut before the
// menu lets the buttons go.
void InventoryGearList::clearButtons() {
    for (auto& [icon, stack] : stacks) icon->setCallback(nullptr);
    stacks.clear();
    selectedIcon = nullptr;
    touchedIcon = nullptr;
    removeAllItems();
}

void InventoryGearList::buildList() {
    // A rebuild would take away the button under the finger. The request is remembered, and the
    // end of the drag carries it out.
    if (dragging) {
        rebuildPending = true;
        return;
    }
    rebuildPending = false;
    // Taken before clearButtons, which empties the stacks this lookup needs.
    const GearItemPtr remembered = getSelectedGear();
    cb_select(nullptr, nullptr, 0);
    clearButtons();
    auto& inventory = InventoryGear::shared();
    std::list<std::list<GearItemPtr>> groups;
    inventory.group(groups);
    GearIcon* first = nullptr;
    for (const auto& stack : groups) {
        GearIcon* icon = addGearItem(stack, static_cast<int>(stack.size()));
        if (!icon) continue;
        if (!first) first = icon;
        // The whole stack is searched, because the remembered item need not be at its front any
        // more after the inventory was sorted again.
        const bool holds = remembered && std::any_of(stack.begin(), stack.end(), [&](const GearItemPtr& item) {
                               return item->getID() == remembered->getID();
                           });
        if (holds) cb_select(icon, stack.front(), static_cast<int>(stack.size()));
    }
    // When the remembered gear is gone, the first stack is selected. With no gear at all the
    // selection stays empty.
    if (!selectedIcon && first) cb_select(first, stacks[first].front(), static_cast<int>(stacks[first].size()));
    // Capacity 10 with 7 places taken gives 3 free ones. With 10 or more taken the result is still
    // 1, so there is a place left to tap for an expansion.
    const int free = std::max(inventory.capacity() - inventory.reservedSpace(), 1);
    for (int i = 0; i < free; ++i) addEmptySpaceItem();
    align(alignedColums);
}

IntrusivePtr<GearIcon> InventoryGearList::createGear(const GearItemPtr& gear, int count) {
    return GearIcon::create(gear, true, count, true);
}

// The front item stands for the whole stack: its picture is on the button and it is what a click
// selects. The returned pointer is not owning; the menu keeps the button.
GearIcon* InventoryGearList::addGearItem(const std::list<GearItemPtr>& stack, int count) {
    if (stack.empty()) return nullptr;
    IntrusivePtr<GearIcon> icon = createGear(stack.front(), count);
    if (!icon) return nullptr;
    const uint32_t id = extensionId();
    GearIcon* raw = icon.get();
    const GearItemPtr first = stack.front();
    icon->setCallback([id, raw, first, count](bw::Ref*) {
        if (auto* list = dynamic_cast<InventoryGearList*>(NodeExt::findAlive(id))) list->cb_select(raw, first, count);
    });
    icon->setName("gear" + std::to_string(items.size()));
    addItem(icon.get());
    stacks[raw] = stack;
    return raw;
}

void InventoryGearList::addEmptySpaceItem() {
    IntrusivePtr<bw::Node> node;
    {
        xmlLoader::DirectoryScope scope(this);
        node = xmlLoader::load_node("ini/inventory/emptyspace.xml");
    }
    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    if (!item) return;
    // Without an inventory layer the place is only a picture. That is why the layer must be set
    // before the list is built.
    if (inventoryLayer) item->setCallback([](bw::Ref*) { InventoryLayer::expandInventory(false); });
    item->setName("empty" + std::to_string(items.size()));
    addItem(item);
}

// A null sender, or one that is not a gear button, matches no entry and so clears the marks; the
// observers then get whatever gear was passed along, null when deselecting.
void InventoryGearList::cb_select(bw::Ref* sender, const GearItemPtr& gear, int count) {
    auto* icon = dynamic_cast<GearIcon*>(sender);
    for (auto& [button, stack] : stacks) button->setSelection(button == icon);
    selectedIcon = icon;
    selectObservers.pushevent(gear, count);
}

GearItemPtr InventoryGearList::getSelectedGear() const {
    if (!selectedIcon) return nullptr;
    auto it = stacks.find(selectedIcon.get());
    return it == stacks.end() || it->second.empty() ? nullptr : it->second.front();
}

int InventoryGearList::getSelectedCount() const {
    if (!selectedIcon) return 0;
    auto it = stacks.find(selectedIcon.get());
    return it == stacks.end() ? 0 : static_cast<int>(it->second.size());
}

void InventoryGearList::sellSelected() {
    const GearItemPtr gear = getSelectedGear();
    // A gear whose timer still runs cannot be sold.
    if (!gear || gear->getTime() > 0) return;
    const int price = GearsBase::shared().costSell(gear->getLevel());
    if (DialogConfirm::isDontAsk("dialog_sellgear")) {
        sellSelectedAnswer(DialogConfirm::Yes, gear);
        return;
    }
    IntrusivePtr<DialogConfirm> dialog;
    {
        // The block limits the macro to the moment the dialog is created from its description.
        progression::MacroScope macros;
        macros.set("cost", std::to_string(price));
        dialog = DialogConfirm::create("ini/inventory/dialog_sellgear.xml", "dialog_sellgear", true);
    }
    if (!dialog) return;
    // The observer holds the list, so it stays alive for as long as the dialog may still answer.
    IntrusivePtr<InventoryGearList> self(this);
    dialog->observer.add(extensionId(), [self, gear](int answer) { return self->sellSelectedAnswer(answer, gear); });
    progression::pushModal(dialog.get());
}

bool InventoryGearList::sellSelectedAnswer(int answer, const GearItemPtr& gear) {
    if (answer & DialogConfirm::No) return true;
    // Deselects before the gear is removed, so the observers let go of it first. The gear
    // parameter keeps the item itself alive.
    cb_select(nullptr, nullptr, 0);
    const int price = GearsBase::shared().costSell(gear->getLevel());
    // The gear leaves first; the gold comes only for a gear really taken out.
    if (!InventoryGear::shared().remove(gear)) return true;
    ScoreCounter::shared().addMoney(ScoreCounter::kGold, price, true);
    progression::playSound("##sell_gear##");
    return true;
}

void InventoryGearList::upgradeSelected() {
    const GearItemPtr gear = getSelectedGear();
    if (!gear) return;
    auto& inventory = InventoryGear::shared();
    // A merge uses two gears. From a stack of 2 nothing is left over and the result can take its
    // place; from a stack of 3 one remains, so the result needs a second place.
    if (!inventory.isFreeSpace() && getSelectedCount() >= 3) {
        InventoryLayer::expandInventory(true);  // the merged gear would need a place of its own
        return;
    }
    const int price = GearsBase::shared().costUpgrade(gear->getLevel());
    const int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    if (gold < price) {
        // Reports only the missing part: 30 gold against a price of 50 gives 20.
        showDialogOnLackCrystals(price - gold, ScoreCounter::kGold);
        return;
    }
    // A list without a layer asks; with one, its "showdialogs" property decides.
    const bool ask = !inventoryLayer || inventoryLayer->isShowDialogs();
    if (!ask || DialogConfirm::isDontAsk("dialog_upgradegear")) {
        upgradeSelectedAnswer(DialogConfirm::Yes, gear);
        return;
    }
    IntrusivePtr<DialogConfirm> dialog;
    {
        progression::MacroScope macros;
        macros.set("cost", std::to_string(price));
        dialog = DialogConfirm::create("ini/inventory/dialog_upgradegear.xml", "dialog_upgradegear", true);
    }
    if (!dialog) return;
    IntrusivePtr<InventoryGearList> self(this);
    dialog->observer.add(extensionId(), [self, gear](int answer) { return self->upgradeSelectedAnswer(answer, gear); });
    progression::pushModal(dialog.get());
}

bool InventoryGearList::upgradeSelectedAnswer(int answer, const GearItemPtr& gear) {
    if (answer & DialogConfirm::No) return true;
    // Read before the merge, since the price goes by the gear's level at this point.
    const int price = GearsBase::shared().costUpgrade(gear->getLevel());
    auto& counters = ScoreCounter::shared();
    if (counters.getMoney(ScoreCounter::kGold) < price) return true;  // spent meanwhile
    // The merge first; the price only for a merge that happened.
    if (!InventoryGear::shared().upgrade(gear)) return true;
    counters.subMoney(ScoreCounter::kGold, price, true);
    progression::playSound("##inventory_action##");
    screenHooks().tutorial("inventory_gearupgraded");
    auto& store = UserData::shared();
    // Two counters go up, one for the kind and one for "any". The level is read after the merge: a
    // "power" gear that now has level 3 counts under "QuestTaskGearUpgradepower3" and
    // "QuestTaskGearUpgradeany3".
    for (const std::string& kind : {gear->getName(), std::string("any")}) {
        const std::string key = "QuestTaskGearUpgrade" + kind + std::to_string(gear->getLevel());
        store.write(key, store.get<int>(key, 0) + 1);
    }
    store.save();
    return true;
}

// ---- dragging --------------------------------------------------------------------------------------

bool InventoryGearList::onTouchBegan(bw::Touch* touch, bw::Event* event) {
    // Null when the touch began on a free place or beside the buttons, and then onScrollBegan
    // starts no drag.
    touchedIcon = dynamic_cast<GearIcon*>(itemForTouch(touch));
    return ScrollMenu::onTouchBegan(touch, event);
}

void InventoryGearList::onScrollBegan(bw::Touch* touch, const bw::Vec2&) {
    if (!touchedIcon || !touchedIcon->getGear() || touchedIcon->getGear()->getTime() > 0) return;
    const bw::Vec2 moved = touch->getLocation() - touch->getStartLocation();
    // A vertical move scrolls the list; a sideways one, or any move of a list with nothing
    // to scroll, pulls the gear out.
    const bool canScroll = getContentSize().height > getScissorRect().size.height;
    // A move of (10, 4) pulls the gear out, while (4, 10) scrolls, and so does an exact diagonal
    // such as (5, 5).
    if (canScroll && std::fabs(moved.x) <= std::fabs(moved.y)) return;
    startDrag(touch);
}

// Relies on onScrollBegan having checked touchedIcon and its gear. The lock taken here is released
// in endDrag or onTouchCancelled.
void InventoryGearList::startDrag(bw::Touch* touch) {
    bw::Node* parent = getParent();
    if (!parent) return;
    scrollLock();
    dragging = true;
    dragGear = touchedIcon->getGear();
    pullObservers.pushevent(dragGear);
    auto sprite = bw::make_intrusive<bw::Sprite>();
    // The dragged picture is a copy, and the button stays in the list. A button without such a
    // child gives an empty sprite, but the drag works the same.
    if (auto* picture = dynamic_cast<bw::Sprite*>(touchedIcon->getChildByPath("normal/icon"))) {
        sprite->setSpriteFrame(picture->getSpriteFrame());
        sprite->setContentSize(picture->getContentSize());
    }
    dragNode = sprite;
    // The picture hangs on the parent instead of the list, so its position is worked out in the
    // parent's space.
    dragOrigin = parent->convertToNodeSpace(touch->getLocation());
    touchStart = touch->getLocation();
    dragNode->setPosition(dragOrigin);
    parent->addChild(dragNode.get(), 9999);
    auto pulse = bw::RepeatForever::create(
        bw::Sequence::create({bw::ScaleTo::create(0.5f, 1.1f), bw::ScaleTo::create(0.5f, 0.8f)}));
    // The move ends at dragOrigin + shiftOnPull, which is also where onScrollMoved puts the
    // picture for a finger that has not moved.
    dragNode->runAction(bw::Sequence::create(
        {bw::EaseBackOut::create(bw::MoveBy::create(0.5f, shiftOnPull)), pulse}));
}

void InventoryGearList::onScrollMoved(bw::Touch* touch, const bw::Vec2&) {
    if (!dragging || !dragNode) return;
    // The opening move would otherwise go on setting the position against the finger.
    dragNode->stopAllActions();
    // Counted from the start of the drag, not step by step: origin x 100, shift 20 and a finger 30
    // further right give 150.
    dragNode->setPosition(dragOrigin + shiftOnPull + (touch->getLocation() - touchStart));
}

void InventoryGearList::endDrag(bw::Touch* touch) {
    scrollUnLock();
    // The drag state is cleared before the observers hear of the throw. They may change the
    // inventory, and a buildList called while dragging was still true would be put off.
    const GearItemPtr gear = dragGear;
    dragGear = nullptr;
    if (dragNode) dragNode->removeFromParent();
    dragNode = nullptr;
    dragging = false;
    if (gear) throwObservers.pushevent(touch->getLocation() + shiftOnPull, gear);
    if (rebuildPending) buildList();
}

void InventoryGearList::onTouchEnded(bw::Touch* touch, bw::Event* event) {
    // Keeps the list alive to the last line, even if an observer takes it off the screen.
    IntrusivePtr<InventoryGearList> self(this);
    const bool wasDragging = dragging;
    ScrollMenu::onTouchEnded(touch, event);
    if (wasDragging) endDrag(touch);
    touchedIcon = nullptr;
}

void InventoryGearList::onTouchCancelled(bw::Touch* touch, bw::Event* event) {
    IntrusivePtr<InventoryGearList> self(this);
    ScrollMenu::onTouchCancelled(touch, event);
    // A cancelled touch puts the gear back without a throw: the same clean-up as endDrag, but no
    // observer is told.
    if (dragging) {
        scrollUnLock();
        if (dragNode) dragNode->removeFromParent();
        dragNode = nullptr;
        dragGear = nullptr;
        dragging = false;
        if (rebuildPending) buildList();
    }
    touchedIcon = nullptr;
}
