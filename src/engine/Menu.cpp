/*
 * Follows one touch over the menu's items and turns it into selected(), unselected() and
 * activate() calls. onTouchBegan stores the touch and the item under it; the later callbacks
 * ignore other touches, and _pressedShown keeps selected and unselected calls paired. Item code
 * can call back into the menu, so when a press ends the fields are cleared before the item is
 * told.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace bw {

IntrusivePtr<Menu> Menu::create() { return make_intrusive<Menu>(); }

IntrusivePtr<Menu> Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto menu = create();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

Menu::Menu() : _listener(EventListenerTouchOneByOne::create()) {
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
}

Menu::~Menu() {
    // The listener's callbacks point at this menu: detach them before it goes.
    Director::instance().getEventDispatcher().removeEventListener(_listener.get());
}

void Menu::onEnter() {
    Layer::onEnter();
    // Registered here rather than at construction: a clean-up on an earlier removal drops it.
    if (!_listener->isRegistered())
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Menu::onExit() {
    // Runs before the base class so that the item is unselected while the menu and its children
    // are still running.
    releasePressed();
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) releasePressed();
}

bool Menu::isShownWithAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::getItemAt(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    auto children = getChildren();
    // Children come in drawing order, so walking from the end meets the top one first: of two
    // overlapping items with z 0 and 5, the one with 5 wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::releasePressed() {
    // The local handle keeps the item alive through unselected(), even if that call removes it
    // from the menu.
    IntrusivePtr<MenuItem> item = std::move(_pressed);
    bool shown = _pressedShown;
    _pressed = nullptr;
    _pressedShown = false;
    _touch = nullptr;
    if (item && shown && item->getParent() == this) item->unselected();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (_touch || !_enabled || !isShownWithAncestors()) return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) return false;
    // State first: the item's own reaction may disable the menu or remove the item.
    _touch = touch;
    _pressed = item;
    _pressedShown = true;
    IntrusivePtr<MenuItem> hold(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    // After a held item was removed, _pressed is empty but _touch stays set, so the finger does
    // nothing more and a second one is refused until it lifts.
    if (!isTracking(touch) || !_pressed) return;
    if (_pressed->getParent() != this) {
        _pressed = nullptr;  // removed while held: it will not fire
        _pressedShown = false;
        return;
    }
    IntrusivePtr<MenuItem> item = _pressed;
    // The test looks for the front-most enabled item, so a held item that gets disabled, hidden or
    // covered counts as left.
    bool over = getItemAt(touch->getLocation()) == item.get();
    if (over && !_pressedShown) {
        _pressedShown = true;
        item->selected();
    } else if (!over && _pressedShown) {
        _pressedShown = false;
        item->unselected();
    }
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!isTracking(touch)) return;
    // The item's callback may remove this menu from the scene; the handle keeps it alive until the
    // call returns.
    IntrusivePtr<Menu> self(this);
    IntrusivePtr<MenuItem> item = _pressed;
    bool shown = _pressedShown;
    _pressed = nullptr;
    _pressedShown = false;
    _touch = nullptr;
    if (!item || item->getParent() != this) return;
    // Decided before unselected() runs, so that a change made there cannot alter whether the item
    // fires.
    bool over = getItemAt(touch->getLocation()) == item.get();
    if (shown) item->unselected();
    // Does not depend on `shown`: a finger that left and is lifted back over the item with no move
    // event in between still fires it.
    if (over) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (isTracking(touch)) releasePressed();
}

}  // namespace bw
