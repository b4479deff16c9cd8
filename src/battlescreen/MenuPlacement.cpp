/*
 * Works out the centre of a popup from its anchor, with y growing upwards, by trying above, below
 * and then beside.
 */
#include "battlescreen/MenuPlacement.h"

#include <algorithm>

namespace {

float clampInto(float v, float half, float low, float high) {
    // Also keeps std::clamp valid, since its low bound must not exceed its high one.
    if (high - low < 2 * half) return (low + high) / 2;  // larger than the room: centred
    return std::clamp(v, low + half, high - half);
}

}  // namespace

bw::Vec2 placeMenu(const MenuPlacementArea& area, const bw::Vec2& anchor, const bw::Size& menu, float clearance) {
    const float left = area.margin, right = area.visible.width - area.margin;
    const float bottom = area.margin, top = area.visible.height - area.topReserved - area.margin;
    const float hw = menu.width / 2, hh = menu.height / 2;
    const float above = anchor.y + clearance + hh, below = anchor.y - clearance - hh;
    // With top 432, anchor y 380, clearance 30 and height 100, above is 460 and its edge 510 does
    // not fit; below is 300.
    if (above + hh <= top) return {clampInto(anchor.x, hw, left, right), above};
    if (below - hh >= bottom) return {clampInto(anchor.x, hw, left, right), below};
    // Neither above nor below: beside it, on the side with more room.
    const bool toRight = right - anchor.x >= anchor.x - left;
    const float x = toRight ? anchor.x + clearance + hw : anchor.x - clearance - hw;
    return {clampInto(x, hw, left, right), clampInto(anchor.y, hh, bottom, top)};
}
