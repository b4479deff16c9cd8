#pragma once
// A plain text button on a coloured rectangle.
#include <string>

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "core/IntrusivePtr.h"
#include "engine/Sprite.h"
#include "scenes/NodeKinds.h"

// Channels 0..1; alpha becomes the background's opacity.
struct BackgroundColor {
    float r = 0, g = 0, b = 0, a = 1;
};

class MenuItemTextBG : public bw::MenuItemLabel {
public:
    static IntrusivePtr<MenuItemTextBG> create(const std::string& text, const BackgroundColor& background,
                                               const bw::Color3B& textColor, const NodeCallback& callback);

    // The background follows the label's size.
    void setText(const std::string& text);
    void setBorders(float x, float y) { borderX = x, borderY = y; }
    bw::Label* getLabel() const { return label.get(); }
    // Null when "images/square.png" could not be loaded.
    bw::Sprite* getBG() const { return background.get(); }

private:
    IntrusivePtr<bw::Label> label;
    IntrusivePtr<bw::Sprite> background;
    float borderX = 0, borderY = 0;
};
