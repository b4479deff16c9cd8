/*
 * Runs a panel of bonus items as a machine with three states: closed, open, and waiting for a
 * place on the map. Buttons and touches push events, and the state functions do the visible work.
 * Choosing an item leads to the waiting state, where a touch outside the buttons passes the item's
 * name and map point to placeObservers. The stock is not reduced then but in itemWasCreated(),
 * which has to be called once the item really exists.
 */
#include "battlescreen/BoxMenu.h"

#include "battlescreen/GameLayer.h"
#include "battlescreen/ItemShop.h"
#include "battlescreen/TutorialManager.h"
#include "core/Convert.h"
#include "core/NodePath.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstants.h"
#include "engine/ActionTransform.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "scenes/NodeKinds.h"
#include "storage/DataBase.h"
#include "storage/UserData.h"

IntrusivePtr<BoxMenu> BoxMenu::create(const std::string& path) {
    auto box = bw::make_intrusive<BoxMenu>();
    if (!box->init(path)) return nullptr;
    return box;
}

BoxMenu::~BoxMenu() { stopAllActions(); }

bool BoxMenu::init(const std::string& path) {
    if (!NodeExt::init()) return false;
    init_machine();
    load(path);
    // All item buttons start disabled. displayCountItems() can then wake the consumable ones in
    // stock, while the others stay off until activate().
    deactivate();
    displayCountItems();
    const DataBase& database = DataBase::shared();
    for (const auto& [name, item] : boxItems) {
        MenuItemCooldown* button = itemButton(name);
        if (!button) continue;
        // An item without a stored level counts as level 0. If the database has no cooldown for
        // the level, the button keeps the duration it has.
        const int level = UserData::shared().get<int>("BonusItemLevel" + name, 0);
        if (level >= 0 && database.isExist(name, "cooldown", level))
            button->setDuration(database.get<float>(name, "cooldown", level));
    }
    return true;
}

void BoxMenu::init_machine() {
    for (int e : {kEventOpen, kEventClose, kEventSelected, kEventBack}) add_event(e);
    FiniteState::State* closed = add_state(kClose, [this] { close(); });
    // Tied to leaving the closed state, so it runs when the panel opens but not on the way back
    // from waiting to open, whereas open() runs for both.
    closed->add_onDeactivateCallBack([this] { close_deactivate(); });
    FiniteState::State* opened = add_state(kOpen, [this] { open(); });
    FiniteState::State* waiting = add_state(kWait, [this] { wait(); });
    closed->add_transition(kEventOpen, kOpen);
    opened->add_transition(kEventClose, kClose);
    opened->add_transition(kEventSelected, kWait);
    waiting->add_transition(kEventClose, kClose);
    waiting->add_transition(kEventBack, kOpen);
    start(kClose);
    close();
}

int BoxMenu::getStateId() const { return current_state() ? current_state()->get_name() : -1; }

bool BoxMenu::autoclose() const { return strToBool(getParamCollection().get("autoclose", "false")); }

MenuItemCooldown* BoxMenu::itemButton(const std::string& name) {
    return dynamic_cast<MenuItemCooldown*>(getNodeByPath(this, name));
}

bool BoxMenu::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "boxitems") return NodeExt::loadXmlEntity(tag, element);
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.attribute("name").as_string("");
        Item item;
        item.consumable = strToBool(child.attribute("consumable").as_string("false"));
        boxItems.emplace(name, item);  // the first definition of a name stays
    }
    return true;
}

NodeCallback BoxMenu::get_callback_by_description(const std::string& name) {
    // The callbacks hold the id and not the pointer, so a button pressed after the box is gone
    // finds nothing and does nothing.
    const uint32_t id = extensionId();
    auto box = [id] { return dynamic_cast<BoxMenu*>(NodeExt::findAlive(id)); };
    if (name == "close")
        return [box](bw::Ref*) {
            if (BoxMenu* b = box()) b->closePanel();
        };
    if (name == "open")
        return [box](bw::Ref*) {
            if (BoxMenu* b = box()) b->openPanel();
        };
    if (name == "itemshop")
        return [box](bw::Ref*) {
            if (BoxMenu* b = box()) b->showItemShop();
        };
    // Only names already read from "boxitems" match, so that element has to be loaded before the
    // callback is asked for; other names go to the base class.
    if (boxItems.count(name))
        return [box, name](bw::Ref* sender) {
            if (BoxMenu* b = box()) b->selectItem(sender, name);
        };
    return NodeExt::get_callback_by_description(name);
}

void BoxMenu::showItemShop() {
    auto* stack = dynamic_cast<LayerStackTarget*>(bw::Director::instance().getRunningScene());
    IntrusivePtr<ItemShop> shop = ItemShop::create();
    // Without a running scene that can stack layers, the new shop is simply released again.
    if (shop && stack) stack->pushLayer(shop.get(), true, false);
}

// ---- stock and buttons ----------------------------------------------------------------------------

bool BoxMenu::isItemActive(const std::string& name) const {
    auto it = boxItems.find(name);
    // Only consumable items depend on the stock; unknown names and lasting items count as active.
    if (it == boxItems.end() || !it->second.consumable) return true;
    return UserData::shared().bonusitem_count(name) > 0;
}

void BoxMenu::consume(const std::string& name) {
    auto it = boxItems.find(name);
    if (it != boxItems.end() && it->second.consumable) UserData::shared().bonusitem_sub(name, 1);
}

void BoxMenu::activate() {
    for (const auto& [name, item] : boxItems)
        if (MenuItemCooldown* button = itemButton(name); button && isItemActive(name)) button->setEnabled(true);
}

void BoxMenu::deactivate() {
    for (const auto& [name, item] : boxItems)
        if (MenuItemCooldown* button = itemButton(name)) button->setEnabled(false);
}

void BoxMenu::displayCountItems() {
    for (const auto& [name, item] : boxItems) {
        if (!item.consumable) continue;
        if (auto* count = getNodeByPath<bw::Label>(this, name + "/count"))
            count->setString(std::to_string(UserData::shared().bonusitem_count(name)));
        MenuItemCooldown* button = itemButton(name);
        // Only a button in the disabled state is started, so refreshing the counts does not call
        // run() again on one that is already cooling down or ready.
        if (button && button->getStateId() == MenuItemCooldown::kDisabled && isItemActive(name)) {
            button->setEnabled(true);
            button->run();
        }
    }
}

void BoxMenu::itemWasCreated(const std::string& name) {
    // The stock is reduced first, so the check below sees what is left: from 2 it falls to 1 and
    // the button runs again, from 1 it falls to 0 and the button is disabled.
    consume(name);
    displayCountItems();
    MenuItemCooldown* button = itemButton(name);
    if (!button) return;
    if (isItemActive(name)) button->run();
    else button->setEnabled(false);
}

void BoxMenu::onEnter() {
    bw::Menu::onEnter();
    // The stock may have changed since init() or since the box was last on the scene.
    displayCountItems();
}

// ---- the machine ----------------------------------------------------------------------------------

void BoxMenu::openPanel() { push_event(kEventOpen); }

void BoxMenu::closePanel() { push_event(kEventClose); }

void BoxMenu::close() {
    if (selectedItem) selectedItem->unselect();
    selectedItem = nullptr;
    runEvent("close");
    TutorialManager::shared().dispatch("boxmenu_did_close");
    tempDisable();
}

void BoxMenu::close_deactivate() {
    runEvent("open");
    TutorialManager::shared().dispatch("boxmenu_did_open");
}

void BoxMenu::open() {
    runEvent("open2");
    // Forgetting the name here means that after a return from waiting, the same item counts as a
    // fresh choice and not as a second press.
    selectedName.clear();
}

void BoxMenu::tempDisable() {
    setEnabled(false);
    // A timer left from an earlier close is stopped first; one started 0.3 s ago would otherwise
    // enable the box after 0.2 s instead of the full 0.5 s.
    stopActionByTag(kTempDisableTag);
    const uint32_t id = extensionId();
    IntrusivePtr<bw::Action> later = bw::Sequence::create(bw::DelayTime::create(0.5f), bw::CallFunc::create([id] {
        if (auto* box = dynamic_cast<BoxMenu*>(NodeExt::findAlive(id))) box->setEnabled(true);
    }));
    later->setTag(kTempDisableTag);
    runAction(later.get());
}

void BoxMenu::selectItem(bw::Ref* sender, const std::string& name) {
    if (selectedItem) selectedItem->unselect();
    selectedItem = dynamic_cast<MenuItemCooldown*>(sender);
    // A second press on the chosen item takes the choice back. Pressing another item while waiting
    // only swaps the selection, as the waiting state has no transition for kEventSelected.
    if (selectedName == name) {
        push_event(kEventBack);
        selectedItem = nullptr;
    } else {
        if (selectedItem) selectedItem->select();
        selectedName = name;
        push_event(kEventSelected);
        TutorialManager::shared().dispatch("boxmenu_item_did_selected");
    }
    process();
}

// True means an item was selected and the touch counts as its placing, even when the name is not
// among the box's items and no observer is told. Without a battle layer the screen point is passed
// on unconverted.
bool BoxMenu::createItem(const bw::Vec2& screenPoint) {
    if (selectedName.empty()) return false;
    if (boxItems.count(selectedName)) {
        GameLayer* battle = GameLayer::getInstance();
        const bw::Vec2 onMap = battle ? battle->screenToMap(screenPoint) : screenPoint;
        placeObservers.pushevent(this, selectedName, onMap);
    }
    return true;
}

bool BoxMenu::onTouchBegan(bw::Touch* touch, bw::Event* event) {
    if (!isEnabled()) return false;
    // A button's callback may remove the box from its parent during the touch; this reference
    // keeps it alive until the function returns.
    IntrusivePtr<bw::Node> keep(this);
    switch (getStateId()) {
        case kOpen:
            if (bw::Menu::onTouchBegan(touch, event)) return true;
            // A touch beside the buttons closes an autoclose panel but is not claimed, so it can
            // still reach what lies below.
            if (autoclose()) push_event(kEventClose);
            return false;
        case kWait:
            if (bw::Menu::onTouchBegan(touch, event)) return true;
            if (createItem(touch->getLocation())) {
                if (selectedItem) selectedItem->unselect();
                // Without autoclose the panel goes back to open, ready for another item, and
                // open() clears the selected name.
                push_event(autoclose() ? kEventClose : kEventBack);
                TutorialManager::shared().dispatch("boxmenu_item_did_created");
            }
            return false;
        default:
            return bw::Menu::onTouchBegan(touch, event);
    }
}
