#pragma once
// A layer of buttons pressed with one finger at a time.
//
// A finger is taken only when the menu and all its ancestors are visible, the menu is
// enabled and a visible, enabled item lies under it (the front-most one wins). The item is
// selected when the finger goes down, unselected when the finger leaves it and selected
// again when it comes back; lifting the finger over the same item fires it. Other items
// are never pressed by that finger. An item removed from the menu while held is dropped
// quietly and never fires.
#include <vector>

#include "engine/EventListener.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"

namespace bw {

class Menu : public Layer {
public:
    static IntrusivePtr<Menu> create();
    static IntrusivePtr<Menu> createWithItems(const std::vector<MenuItem*>& items);
    Menu();
    ~Menu() override;

    void onEnter() override;
    // Leaving the scene releases a held item (unselected, not fired).
    void onExit() override;

    // Disabling releases a held item as well.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // The item the finger went down on, while that finger is down; null otherwise.
    MenuItem* getPressedItem() const { return _pressed.get(); }
    bool isTracking() const { return _touch != nullptr; }
    // The front-most visible, enabled item under a point in world coordinates.
    virtual MenuItem* getItemAt(const Vec2& worldPoint) const;
    EventListenerTouchOneByOne* getTouchListener() const { return _listener.get(); }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    // Whether the menu and every ancestor are visible.
    bool isShownWithAncestors() const;

private:
    bool isTracking(const Touch* touch) const { return _touch && _touch.get() == touch; }
    // Forgets the held item; unselects it when it is still shown pressed and still ours.
    void releasePressed();

    IntrusivePtr<EventListenerTouchOneByOne> _listener;
    IntrusivePtr<Touch> _touch;       // the finger being followed
    IntrusivePtr<MenuItem> _pressed;  // the item it went down on
    bool _pressedShown = false;       // the item is currently selected by that finger
    bool _enabled = true;
};

}  // namespace bw
