#pragma once
// The random gear of a battle award.
#include <string>

// Draws a kind and a level from the drop weights of the gear tables, using the gameplay
// random stream. Without usable weights (none positive, or the largest below 1) it gives
// no gear: `kind` empty and `level` 0.
void rollTheDiceForGear(std::string& kind, int& level);
