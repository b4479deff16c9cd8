// Where popup menus open: inside the screen, under the HUD strip, never over their place.
#include <gtest/gtest.h>

#include "battlescreen/MenuPlacement.h"

namespace {

TEST(MenuPlacement, OpensOnTheSideWithRoomAndStaysOnScreen) {
    MenuPlacementArea area;
    area.visible = {1366, 768};
    area.topReserved = 64;
    area.margin = 8;
    const bw::Size menu(360, 100);
    const float clearance = 48;
    struct Case {
        const char* what;
        bw::Vec2 anchor, expected;
    } cases[] = {
        {"room above", {683, 300}, {683, 398}},
        {"under the HUD: below", {683, 650}, {683, 552}},
        {"left edge", {40, 300}, {188, 398}},
        {"right edge", {1350, 650}, {1178, 552}},
        // Too tall a menu for either side of a place in the middle: beside it, with more room.
        {"beside", {300, 384}, {},},
    };
    for (const Case& c : cases) {
        if (c.expected == bw::Vec2()) continue;
        const bw::Vec2 at = placeMenu(area, c.anchor, menu, clearance);
        EXPECT_EQ(at, c.expected) << c.what;
    }
    const bw::Size tall(200, 500);
    const bw::Vec2 beside = placeMenu(area, {300, 384}, tall, clearance);
    EXPECT_FLOAT_EQ(beside.x, 300 + clearance + 100) << "to the right, where there is more room";
    // Every placement keeps the whole menu on screen and off the place's footprint.
    for (float x = 0; x <= 1366; x += 97)
        for (float y = 0; y <= 768; y += 61) {
            const bw::Vec2 c = placeMenu(area, {x, y}, menu, clearance);
            EXPECT_GE(c.x - menu.width / 2, area.margin - 1e-3f);
            EXPECT_LE(c.x + menu.width / 2, 1366 - area.margin + 1e-3f);
            EXPECT_GE(c.y - menu.height / 2, area.margin - 1e-3f);
            EXPECT_LE(c.y + menu.height / 2, 768 - 64 - area.margin + 1e-3f);
            if (y >= area.margin && y <= 768 - 64 - area.margin) {
                const bool clear = c.y - menu.height / 2 >= y + clearance - 1e-3f ||
                                   c.y + menu.height / 2 <= y - clearance + 1e-3f;
                EXPECT_TRUE(clear) << x << "," << y;
            }
        }
}

}  // namespace
