#pragma once
// The game's currency signs in texts ("@120" a price in gold, "&" battle gold, "\" bonus
// gold) are drawn as coins in every label.
void installCurrencyGlyphs();
