#pragma once
// The notice shown when the player's gold does not cover a price.
#include <functional>

// Shows "ini/dialogs/dialog_lackscores.xml" with the macro "count" = `missing` over the
// running layer stack (nothing without one). Its "ok" opens the game's shop screen
// through lackOfGoldShop; when the player chose not to be asked, that happens at once.
void showDialogOnLackCrystals(int missing, int kind);

// Opens the game's shop screen. The desktop game sells no gold, so it is empty by default
// and the notice only informs.
extern std::function<void()> lackOfGoldShop;
