#pragma once
// Buttons: the base item a Menu presses and fires, and its picture and text kinds.
#include <functional>

#include "engine/Node.h"

namespace bw {

class MenuItem : public Node {
public:
    // Receives the item that fired.
    using Callback = std::function<void(Ref* sender)>;

    static IntrusivePtr<MenuItem> create(Callback callback = nullptr);
    explicit MenuItem(Callback callback = nullptr);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getCallback() const { return _callback; }

    // The button fires: the callback runs with this item as sender, only when enabled.
    virtual void activate();
    // A finger went down on the item (or came back onto it) / left it or was lifted.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The touch rectangle in the parent's (the menu's) coordinates: the bounding box.
    virtual Rect rect() const { return getBoundingBox(); }

private:
    Callback _callback;
    bool _enabled = true;
    bool _selected = false;
};

// An item shown by up to three pictures, kept as children named "normal", "selected" and
// "disabled". Any node will do as a picture; the item takes the normal picture's size.
// Pressed, the selected picture replaces the normal one; disabled, the disabled picture
// does. A missing picture leaves the normal one showing.
class MenuItemImage : public MenuItem {
public:
    static IntrusivePtr<MenuItemImage> create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                              Callback callback = nullptr);
    MenuItemImage() = default;

    // Replaces the picture of that name (null removes it). Pictures are placed at the
    // item's bottom-left corner with a bottom-left anchor.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return getChildByName("normal"); }
    Node* getSelectedImage() const { return getChildByName("selected"); }
    Node* getDisabledImage() const { return getChildByName("disabled"); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    // Shows the one picture that matches the state.
    void updateImagesVisibility();

private:
    void replaceImage(const char* name, Node* image);
};

// An item that shows a text node (any node with a content size until a label class is
// at hand), kept as the child named "label". The item's size follows the label's.
class MenuItemLabel : public MenuItem {
public:
    static IntrusivePtr<MenuItemLabel> create(Node* label, Callback callback = nullptr);
    MenuItemLabel() = default;

    void setLabel(Node* label);
    Node* getLabel() const { return getChildByName("label"); }
    // The label's colour while disabled; its own colour comes back when enabled.
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void setEnabled(bool enabled) override;
    Rect rect() const override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    void syncSizeWithLabel();
    void applyColor();

    Color3B _disabledColor{126, 126, 126};
    Color3B _enabledColor = Color3B::white();
};

}  // namespace bw
