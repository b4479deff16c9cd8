#pragma once
// Small building blocks of the desktop screens: text, buttons and panels.
#include <functional>
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/ColorRect.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"

namespace desktop {

IntrusivePtr<bw::Label> makeLabel(const std::string& text, float size, const bw::Color3B& color = bw::Color3B::white());
// A text button on a coloured plate; `callback` runs on release over it.
IntrusivePtr<bw::MenuItemLabel> makeButton(const std::string& text, float size, std::function<void()> callback,
                                           const bw::Color3B& plate = {60, 80, 120});

}  // namespace desktop
