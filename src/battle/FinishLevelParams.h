#pragma once
// The result of one battle as the result screen and the progress records see it.
#include <cstdint>

struct FinishLevelParams {
    int32_t earnedGold = 0;  // gold earned from kills
    int32_t spentGold = 0;   // building and upgrading, minus what sales returned
    int32_t livesLeft = 0;   // the level is won when this is above 0
    int32_t startLives = 0;
    int32_t stars = 0;       // 0 to 3
};

// Stars for the lives left: three tests in the order star1, star2, star3, the last one that
// holds wins. Thresholds left at 0 therefore give 3 stars even to a lost level; whether
// the level counts as won is decided by the lives alone.
int countStars(int livesLeft, int star1, int star2, int star3);
