#include "app/desktop/Widgets.h"

namespace desktop {

IntrusivePtr<bw::Label> makeLabel(const std::string& text, float size, const bw::Color3B& color) {
    auto label = bw::Label::createWithSystemFont(text, "DejaVuSans", size);
    label->setColor(color);
    return label;
}

IntrusivePtr<bw::MenuItemLabel> makeButton(const std::string& text, float size, std::function<void()> callback,
                                           const bw::Color3B& plate) {
    auto label = makeLabel(text, size);
    // The plate sits behind the text inside the label node, so the item's size follows the text.
    bw::Size s = label->getContentSize();
    auto back = bw::ColorRect::create(plate, 230, bw::Size(s.width + 24, s.height + 12));
    back->setPosition(-12, -6);
    label->addChild(back.get(), -1);
    auto item = bw::MenuItemLabel::create(label.get(), [callback](bw::Ref*) {
        if (callback) callback();
    });
    return item;
}

}  // namespace desktop
