/*
 * Builds a text button whose background is one square picture, tinted and stretched to the label's
 * size. create() makes the label first, then the optional picture, and ends with setText(), which
 * both sizes the item and fits the background, so later text changes go through the same path.
 */
#include "scenes/MenuItemTextBG.h"

#include <algorithm>

#include "engine/Log.h"
#include "media/ImageManager.h"

namespace {

// The fraction is dropped: 0.5 gives 127.5 and so 127. Clamping first keeps the cast within a
// byte.
uint8_t toByte(float channel) { return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255); }

}  // namespace

IntrusivePtr<MenuItemTextBG> MenuItemTextBG::create(const std::string& text, const BackgroundColor& colour,
                                                    const bw::Color3B& textColor, const NodeCallback& callback) {
    auto item = bw::make_intrusive<MenuItemTextBG>();
    item->label = bw::Label::createWithSystemFont(text, "Arial", 16);
    item->label->setColor(textColor);
    item->setLabel(item->label.get());
    item->setCallback(callback);
    item->background = ImageManager::shared().sprite("images/square.png");
    if (item->background) {
        item->background->setAnchorPoint({0, 0});
        item->background->setColor({toByte(colour.r), toByte(colour.g), toByte(colour.b)});
        item->background->setOpacity(toByte(colour.a));
        item->addChild(item->background.get(), -1);
    } else {
        bw::logf("MenuItemTextBG: no background picture [%s]; the text stands alone", "images/square.png");
    }
    item->setText(text);
    return item;
}

void MenuItemTextBG::setText(const std::string& text) {
    label->setString(text);
    setContentSize(label->getContentSize());
    if (!background) return;
    const bw::Size bg = background->getContentSize();
    const bw::Size target = label->getContentSize();
    // A picture without pixels cannot be stretched to anything.
    if (bg.width <= 0 || bg.height <= 0) return;
    // A label of 80 by 20 over a 4 by 4 picture gives scales of 20 and 5.
    background->setScale(target.width / bg.width, target.height / bg.height);
}
