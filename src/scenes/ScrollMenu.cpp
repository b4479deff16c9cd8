/*
 * Lays menu items out on a grid inside a clipping window, scrolls them by finger or by whole
 * cells, and fires the pressed one. A touch starts as a press on touchedItem and, once it travels
 * far enough in a scrolling menu, turns into a drag whose release fires nothing. scrollPosition is
 * the offset the children already carry, so code that changes it also moves them by the same
 * delta. Set gridSize and the window first, then call align, because the content size it computes
 * sets the scroll limits.
 */
#include "scenes/ScrollMenu.h"

#include <algorithm>
#include <cmath>

#include "core/NodePath.h"
#include "engine/ActionEase.h"
#include "engine/ActionTransform.h"
#include "engine/Director.h"
#include "engine/Log.h"

ScrollMenu::~ScrollMenu() {
    // The listener's callbacks point at this menu.
    if (listener) bw::Director::instance().getEventDispatcher().removeEventListener(listener.get());
}

bool ScrollMenu::init() {
    const bw::Size area = bw::Director::instance().getVisibleSize();
    setContentSize(area);
    setScissorRect(bw::Rect(bw::Vec2(0, 0), area));
    setScissorEnabled(false);
    setTouchEnabled(true);
    setScrollEnabled(false);
    return true;
}

void ScrollMenu::ensureListener() {
    if (!listener) {
        listener = bw::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](bw::Touch* t, bw::Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](bw::Touch* t, bw::Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](bw::Touch* t, bw::Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](bw::Touch* t, bw::Event* e) { onTouchCancelled(t, e); };
    }
    if (!listener->isRegistered())
        bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), this);
}

// Turning touch off leaves the listener registered; the began, moved and ended handlers test the
// flag themselves.
void ScrollMenu::setTouchEnabled(bool on) {
    touchEnabled = on;
    if (on) ensureListener();
}

void ScrollMenu::onEnter() {
    Scissor::onEnter();
    // A clean-up on an earlier removal drops the registration.
    if (listener) ensureListener();
}

void ScrollMenu::setScissorRect(const bw::Rect& rect) {
    Scissor::setScissorRect(rect);
    // checkTouchInScissorArea takes the window's size from the container, so the two sizes have to
    // change together.
    container->setContentSize(rect.size);
}

// --- items ---------------------------------------------------------------------------------

mlMenuItem* ScrollMenu::push(const std::string& imageNormal, const std::string& imageSelected,
                             const std::string& imageDisabled, const std::string& font, const std::string& text,
                             NodeCallback callback) {
    auto item = mlMenuItem::create(imageNormal, imageSelected, imageDisabled, font, text, callback);
    // Nothing is added when creation fails. Otherwise the returned pointer is borrowed: the menu's
    // list keeps the item alive.
    if (!item) return nullptr;
    addItem(item.get());
    return item.get();
}

mlMenuItem* ScrollMenu::push(const std::string& imageNormal, const std::string& imageSelected,
                             const NodeCallback& callback) {
    return push(imageNormal, imageSelected, "", "", "", callback);
}

mlMenuItem* ScrollMenu::push(const std::string& imageNormal, const NodeCallback& callback) {
    return push(imageNormal, "", "", "", "", callback);
}

void ScrollMenu::addItem(mlMenuItem* item) {
    if (!item) return;
    addChild(item);
    // The order of this list decides both the grid cell in align and which of two overlapping
    // items gets a touch.
    items.emplace_back(item);
}

void ScrollMenu::removeAllItems() {
    // Both references go first, so no press can carry on with an item that has left the menu.
    selectedItem = touchedItem = nullptr;
    for (auto& item : items) item->removeFromParent();
    items.clear();
    setContentSize(bw::Size(0, 0));
}

mlMenuItem* ScrollMenu::getItemByName(const std::string& name) {
    for (auto& item : items)
        if (item->getName() == name) return item.get();
    return nullptr;
}

// --- layout ----------------------------------------------------------------------------------

void ScrollMenu::align(int columns) {
    if (gridSize.width == 0 && gridSize.height == 0) return;
    if (columns <= 0) {
        bw::logf("ScrollMenu: cannot align items in [%d] columns; layout kept", columns);
        return;
    }
    setAlignedColums(columns);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Cells fill row by row: with 3 columns and a 100 by 50 grid, item 4 lands in row 1,
        // column 1, centred at (150, 75) before the offsets. A negative grid height makes the rows
        // run downwards.
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        const bw::Vec2 cell(column * gridSize.width + gridSize.width / 2, row * gridSize.height + gridSize.height / 2);
        // Adding scrollPosition lets a scrolled menu be aligned again without jumping back to its
        // start.
        const bw::Vec2 position = cell + scrollPosition + alignedStartPosition;
        mlMenuItem* item = items[i].get();
        item->setPosition(position);
        const bw::Size size = item->getContentSize();
        const bw::Vec2 anchor = item->getAnchorPoint();
        // The bounds start at zero, so the content box includes the container's origin even when
        // no item reaches it.
        minX = std::min(minX, position.x - size.width * anchor.x);
        maxX = std::max(maxX, position.x + size.width * (1 - anchor.x));
        minY = std::min(minY, position.y - size.height * anchor.y);
        maxY = std::max(maxY, position.y + size.height * (1 - anchor.y));
    }
    setContentSize(bw::Size(std::fabs(maxX - minX), std::fabs(maxY - minY)));
}

// Clamps an offset so that the content cannot be pulled past its ends. With a 300 high window, 500
// high content and vertical scrolling, a positive grid height allows -200 to 0, so -250 becomes
// -200; a negative one allows 0 to 200. Content shorter than the window stays at 0 vertically.
bw::Vec2 ScrollMenu::fitPosition(const bw::Vec2& p) const {
    const bw::Size window = scissorRect.size;
    const bw::Size content = getContentSize();
    const bw::Vec2 d(window.width - content.width, window.height - content.height);
    bool positive = true;
    if (allowScrollByX) positive = gridSize.width > 0;
    if (allowScrollByY) positive = gridSize.height > 0;
    if (positive) return {std::min(std::max(p.x, d.x), 0.0f), std::min(std::max(p.y, d.y), 0.0f)};
    return {std::max(std::min(p.x, d.x), 0.0f), std::max(std::min(p.y, -d.y), 0.0f)};
}

// Rounds to the nearest whole cell, then clamps. With a cell width of 100, -130 snaps to -100 and
// -160 to -200. The exact comparison with the far limit works because fitPosition computes that
// limit by the same subtraction.
bw::Vec2 ScrollMenu::fitPositionByGrid(const bw::Vec2& p) const {
    const bw::Size window = scissorRect.size;
    const bw::Size content = getContentSize();
    bw::Vec2 result = p;
    // The far limit itself is kept: snapping there could leave the last cell half shown.
    if (gridSize.width != 0 && allowScrollByX && p.x != window.width - content.width)
        result.x = -gridSize.width * std::trunc(-p.x / gridSize.width + 0.5f);
    if (gridSize.height != 0 && allowScrollByY) {
        float far = window.height - content.height;
        if (gridSize.height < 0) far = -far;
        if (p.y != far) result.y = -gridSize.height * std::trunc(-p.y / gridSize.height + 0.5f);
    }
    return fitPosition(result);
}

// Shifts the container's children and not the container, so the clipping window and its touch test
// stay where they are.
void ScrollMenu::moveContent(const bw::Vec2& delta, bool eased) {
    if (delta.x == 0 && delta.y == 0) return;
    container->forEachChild([&](bw::Node* child) {
        if (!eased) {
            child->setPosition(child->getPosition() + delta);
            return;
        }
        // Relative moves add up, so a drag or another snap during this one lands right.
        child->runAction(bw::EaseBackOut::create(bw::MoveBy::create(kSnapSeconds, delta)));
    });
}

void ScrollMenu::scrollMoved(bw::Touch* touch) {
    // Only the axes that scroll follow the finger, so the position matches what moved.
    bw::Vec2 step = touch->getDelta();
    if (!allowScrollByX) step.x = 0;
    if (!allowScrollByY) step.y = 0;
    bw::Vec2 target = fitPosition(scrollPosition + step);
    bw::Vec2 delta = target - scrollPosition;
    // A locked menu still reports the drag to onScrollMoved, with a zero delta.
    if (scrollLocked) {
        delta = bw::Vec2(0, 0);
        target = scrollPosition;
    }
    scrollPosition = target;
    moveContent(bw::Vec2(allowScrollByX ? delta.x : 0, allowScrollByY ? delta.y : 0), false);
    onScrollMoved(touch, delta);
}

void ScrollMenu::scrollEnded(bw::Touch* touch) {
    bw::Vec2 target = scrollLocked ? scrollPosition : fitPositionByGrid(scrollPosition);
    const bw::Vec2 delta = target - scrollPosition;
    moveContent(delta, isRunning());
    // The hook runs before scrollPosition is updated, so it sees the old offset; adding delta
    // gives the new one.
    onScrollEnded(touch, delta);
    scrollPosition = target;
    scrolling = false;
}

// Steps count cells in the direction the content moves: from 0, with cells 100 wide and content
// wider than the window, dx = -1 goes to -100 while dx = 1 is clamped back to 0. scrollLocked is
// not consulted here.
void ScrollMenu::scroll(int dx, int dy) {
    bw::Vec2 target = scrollPosition;
    if (allowScrollByX) target.x += static_cast<float>(dx) * gridSize.width;
    if (allowScrollByY) target.y += static_cast<float>(dy) * gridSize.height;
    target = fitPositionByGrid(target);
    const bw::Vec2 delta = target - scrollPosition;
    scrollPosition = target;
    moveContent(delta, isRunning());
}

// --- pressing ----------------------------------------------------------------------------------

void ScrollMenu::select(mlMenuItem* item) {
    if (selectedItem) unselect(selectedItem.get());
    selectedItem = item;
    if (item) item->selected();
}

void ScrollMenu::unselect(mlMenuItem* item) {
    // Clearing selectedItem may drop a reference to the item, so this one keeps it alive until the
    // method returns.
    IntrusivePtr<mlMenuItem> hold(item);
    if (item) item->unselected();
    selectedItem = nullptr;
}

void ScrollMenu::activate(mlMenuItem* item) {
    IntrusivePtr<mlMenuItem> hold(item);
    // The pressed look is undone before the item's action runs, since that action may empty the
    // menu.
    if (selectedItem) unselect(selectedItem.get());
    if (item) item->activate();
}

mlMenuItem* ScrollMenu::itemForTouch(bw::Touch* touch) const {
    const bw::Vec2 local = convertToNodeSpace(touch->getLocation());
    if (scrollEnabled && !checkTouchInScissorArea(local)) return nullptr;
    const bw::Vec2 inContainer = container->convertToNodeSpace(touch->getLocation());
    // Walking backwards gives the touch to the item added last. Disabled items are passed over, so
    // an enabled one underneath can still take it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        mlMenuItem* item = it->get();
        if (item && item->isEnabled() && checkPointInNode(item, inContainer)) return item;
    }
    return nullptr;
}

bool ScrollMenu::onTouchBegan(bw::Touch* touch, bw::Event*) {
    if (!touchEnabled) return false;
    for (const bw::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    IntrusivePtr<ScrollMenu> self(this);
    touchedItem = itemForTouch(touch);
    if (touchedItem) select(touchedItem.get());
    // A scrolling menu claims touches between items too, otherwise a drag could not start there.
    if (scrollEnabled) return checkTouchInScissorArea(convertToNodeSpace(touch->getLocation()));
    return touchedItem != nullptr;
}

void ScrollMenu::onTouchMoved(bw::Touch* touch, bw::Event*) {
    if (!touchEnabled) return;
    IntrusivePtr<ScrollMenu> self(this);
    if (scrollEnabled && !scrolling) {
        if (touch->getLocation().distance(touch->getStartLocation()) > kDragThreshold) {
            scrolling = true;
            onScrollBegan(touch, bw::Vec2(0, 0));
            // Dropping the pressed item here is what keeps the release after a drag from
            // activating it.
            unselect(touchedItem.get());
            touchedItem = nullptr;
        }
    }
    if (scrolling) scrollMoved(touch);
    mlMenuItem* over = itemForTouch(touch);
    // Sliding off the pressed item unselects it but keeps touchedItem, so sliding back selects it
    // again. Sliding onto another item selects nothing.
    if (over != selectedItem.get() && selectedItem) unselect(selectedItem.get());
    if (over && !selectedItem && over == touchedItem.get()) select(over);
}

void ScrollMenu::onTouchEnded(bw::Touch* touch, bw::Event*) {
    if (!touchEnabled) return;
    IntrusivePtr<ScrollMenu> self(this);
    if (scrolling) scrollEnded(touch);
    // A release with no item pressed (or after a drag) fires nothing.
    IntrusivePtr<mlMenuItem> pressed = touchedItem;
    if (pressed && itemForTouch(touch) == pressed.get()) activate(pressed.get());
    selectedItem = nullptr;
    touchedItem = nullptr;
}

// Settles a running drag on the grid and releases the pressed item without activating it, even if
// touch was turned off meanwhile.
void ScrollMenu::onTouchCancelled(bw::Touch* touch, bw::Event*) {
    IntrusivePtr<ScrollMenu> self(this);
    if (scrolling) scrollEnded(touch);
    unselect(touchedItem.get());
    touchedItem = nullptr;
}
