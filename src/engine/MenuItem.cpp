/*
 * Keeps a button's enabled and selected flags, runs its callback, and matches its look to the
 * flags. The picture kind picks one visible child after each change of state, while the text kind
 * recolours its label and copies the label's size. Both find their parts by child name and keep no
 * pointer of their own, so removing such a child elsewhere leaves nothing dangling.
 */
#include "engine/MenuItem.h"

namespace bw {

// --- MenuItem ----------------------------------------------------------------------------

IntrusivePtr<MenuItem> MenuItem::create(Callback callback) { return make_intrusive<MenuItem>(std::move(callback)); }

MenuItem::MenuItem(Callback callback) : _callback(std::move(callback)) { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item or replace the callback itself.
    IntrusivePtr<MenuItem> self(this);
    Callback cb = _callback;
    cb(this);
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

// --- MenuItemImage -------------------------------------------------------------------------

IntrusivePtr<MenuItemImage> MenuItemImage::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto item = make_intrusive<MenuItemImage>();
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

void MenuItemImage::replaceImage(const char* name, Node* image) {
    Node* old = getChildByName(name);
    if (old == image) return;
    // The old picture has to go first: with two children of one name, getChildByName() would go on
    // finding the earlier one.
    if (old) removeChild(old, true);
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, 0, name);
    }
    // Needed after a removal as well: if the selected picture was showing, the normal one has to
    // be made visible again.
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage("normal", image);
    // Removing the normal picture keeps the last size, so the touch rectangle does not collapse.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemImage::setSelectedImage(Node* image) { replaceImage("selected", image); }

void MenuItemImage::setDisabledImage(Node* image) { replaceImage("disabled", image); }

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::updateImagesVisibility() {
    Node* normal = getNormalImage();
    Node* selected = getSelectedImage();
    Node* disabled = getDisabledImage();
    // The enabled flag is tested before the selected one. An item disabled while pressed shows its
    // disabled picture, or the normal one if it has none, never the selected one.
    Node* shown = normal;
    if (!isEnabled()) {
        if (disabled) shown = disabled;
    } else if (isSelected() && selected) {
        shown = selected;
    }
    for (Node* image : {normal, selected, disabled})
        if (image) image->setVisible(image == shown);
}

// --- MenuItemLabel -------------------------------------------------------------------------

IntrusivePtr<MenuItemLabel> MenuItemLabel::create(Node* label, Callback callback) {
    auto item = make_intrusive<MenuItemLabel>();
    item->setCallback(std::move(callback));
    item->setLabel(label);
    return item;
}

void MenuItemLabel::setLabel(Node* label) {
    Node* old = getLabel();
    if (old == label) return;
    if (old) {
        if (!isEnabled()) old->setColor(_enabledColor);  // hand it back as it came
        removeChild(old, true);
    }
    if (label) {
        // Read before applyColor() paints the label; the other way round, a label given to a
        // disabled item would have the disabled colour stored as its own.
        _enabledColor = label->getColor();
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        addChild(label, 0, "label");
        applyColor();
    }
    syncSizeWithLabel();
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    _disabledColor = color;
    applyColor();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // A repeated setEnabled(false) must stop here. With a red label, the first call stores red and
    // paints (126, 126, 126); a second would store that grey, and enabling would no longer bring
    // red back.
    if (enabled == isEnabled()) return;
    Node* label = getLabel();
    // Read at each disabling, because the label may have been recoloured while it was enabled.
    if (label && !enabled) _enabledColor = label->getColor();
    MenuItem::setEnabled(enabled);
    if (label && enabled) label->setColor(_enabledColor);
    applyColor();
}

// Only the disabled look is imposed; while enabled the label keeps whatever colour it is given.
void MenuItemLabel::applyColor() {
    Node* label = getLabel();
    if (label && !isEnabled()) label->setColor(_disabledColor);
}

void MenuItemLabel::syncSizeWithLabel() {
    if (Node* label = getLabel()) setContentSize(label->getContentSize());
}

Rect MenuItemLabel::rect() const {
    // The text may have changed since the last frame.
    const_cast<MenuItemLabel*>(this)->syncSizeWithLabel();
    return MenuItem::rect();
}

void MenuItemLabel::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Has to precede the base visit: a new size moves the anchor offset, and the transform for
    // this frame is worked out there.
    syncSizeWithLabel();
    MenuItem::visit(renderer, parentToWorld);
}

}  // namespace bw
