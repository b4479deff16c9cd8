#pragma once
// Where a popup menu goes so that it stays inside the visible area and leaves the thing
// it belongs to uncovered: above it when there is room under the HUD, else below, else
// beside it on the side with more room, and always clamped into the screen.
#include "engine/Geometry.h"

struct MenuPlacementArea {
    bw::Size visible;        // the screen
    float topReserved = 0;   // the HUD strip at the top the menu must not cover
    float margin = 8;        // kept free at every screen edge
};

// The centre of a menu of `menu` size that belongs to something at `anchor` (screen
// coordinates) whose footprint reaches `clearance` around it.
bw::Vec2 placeMenu(const MenuPlacementArea& area, const bw::Vec2& anchor, const bw::Size& menu, float clearance);
