// The wave icon's rules at 0.5 s frames: when it shows, what a press pays, when a full
// bar starts the wave, and which presses are refused.
#include <gtest/gtest.h>

#include <string>

#include "battle/WaveIconModel.h"

namespace {

constexpr float kFrame = 0.5f;
constexpr int kMaxScore = 40;

struct PressCase {
    const char* what;
    float total, cooldown;
    int activeAfter;  // frames before the board is clear (setActive); -1 never
    int closeAfter;   // frames before the level ends; -1 never
    int frames;       // frames before the press
    bool shown;
    int bonus;            // what the press pays
    const char* refusal;  // null: the press is taken
};

TEST(WaveIconModel, ShowingAndPressingTable) {
    const PressCase cases[] = {
        // A new icon: hidden while its time before the frame is not past the cooldown.
        {"cooldown not yet passed", 20, 5, -1, -1, 11, false, 0, "the icon is hidden"},
        {"first frame past the cooldown", 20, 5, -1, -1, 12, true, 28, nullptr},
        {"half the countdown", 20, 5, -1, -1, 20, true, 20, nullptr},
        {"a second before the bar is full", 20, 5, -1, -1, 38, true, 2, nullptr},
        {"the bar is full: nothing left to pay", 20, 5, -1, -1, 40, true, 0, nullptr},
        // A clear board shows it on the next frame but one, paying from the cooldown's end.
        {"clear board", 20, 5, 1, -1, 2, false, 0, "the icon is hidden"},
        {"clear board, shown", 20, 5, 1, -1, 3, true, 28, nullptr},
        {"clear board after the cooldown", 20, 5, 16, -1, 18, true, 22, nullptr},
        // The first wave: no countdown, shown on its second frame, never a bonus.
        {"first wave, new", 0, 20, -1, -1, 1, false, 0, "the icon is hidden"},
        {"first wave, shown", 0, 20, -1, -1, 2, true, 0, nullptr},
        {"first wave, much later", 0, 20, -1, -1, 600, true, 0, nullptr},
        // Countdown shorter than the cooldown: shown only at its end, when its wave starts.
        {"short countdown", 2, 20, -1, -1, 4, false, 0, "the icon is hidden"},
        {"short countdown, clear board", 4, 20, 1, -1, 3, true, 0, nullptr},
        // An ended level takes no press.
        {"level ended", 20, 5, -1, 14, 14, false, 0, "the level has ended"},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        WaveIconModel icon(c.total, c.cooldown);
        for (int frame = 0; frame < c.frames; ++frame) {
            if (frame == c.activeAfter) icon.setActive();
            if (frame == c.closeAfter) icon.close();
            icon.advance(kFrame);
        }
        if (c.frames == c.closeAfter) icon.close();
        EXPECT_EQ(icon.isShown(), c.shown);
        EXPECT_EQ(icon.bonusNow(kMaxScore), c.bonus);
        const std::optional<int> paid = icon.press(kMaxScore);
        if (c.refusal) {
            EXPECT_FALSE(paid.has_value());
            EXPECT_STREQ(icon.refusal(), c.refusal);
        } else {
            ASSERT_TRUE(paid.has_value()) << icon.refusal();
            EXPECT_EQ(*paid, c.bonus);
            EXPECT_FALSE(icon.press(kMaxScore)) << "one press per icon";
            EXPECT_STREQ(icon.refusal(), "the wave has started");
        }
    }
}

TEST(WaveIconModel, AFullBarStartsTheWaveOnceAndOnlyWithACountdown) {
    struct Case {
        const char* what;
        float total;
        bool pressFirst, closeFirst;
        int startsOnFrame;  // 1-based; 0 never
    } cases[] = {
        {"countdown", 10, false, false, 20},
        {"no countdown: waits for a tap", 0, false, false, 0},
        {"pressed before", 10, true, false, 0},
        {"level ended before", 10, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveIconModel icon(c.total, 3);
        int started = 0;
        for (int frame = 1; frame <= 60; ++frame) {
            if (frame == 10 && c.pressFirst) {
                ASSERT_TRUE(icon.press(kMaxScore));
            }
            if (frame == 10 && c.closeFirst) icon.close();
            if (icon.advance(kFrame)) {
                EXPECT_EQ(started, 0) << "twice";
                started = frame;
            }
            if (frame == 8 && c.total > 0) {
                EXPECT_NEAR(icon.barProgress(), 0.4f, 1e-6f);
            }
        }
        EXPECT_EQ(started, c.startsOnFrame);
        EXPECT_FLOAT_EQ(icon.barProgress(), 1.0f) << "full at the end, or full from the start";
    }
}

TEST(WaveIconModel, AClearBoardDoesNotHurryTheBar) {
    WaveIconModel icon(10, 8);
    icon.advance(kFrame);
    icon.setActive();
    EXPECT_FLOAT_EQ(icon.elapsed(), 8) << "shown at once";
    for (int frame = 2; frame < 20; ++frame) EXPECT_FALSE(icon.advance(kFrame)) << frame;
    EXPECT_TRUE(icon.advance(kFrame)) << "the bar keeps its 10 s";
}

}  // namespace
