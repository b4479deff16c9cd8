/*
 * Rates the lives left against three star thresholds.
 */
#include "battle/FinishLevelParams.h"

int countStars(int livesLeft, int star1, int star2, int star3) {
    int stars = 0;
    // With thresholds 5, 10 and 15, 12 lives give 2.
    if (livesLeft >= star1) stars = 1;
    if (livesLeft >= star2) stars = 2;
    if (livesLeft >= star3) stars = 3;
    return stars;
}
