/*
 * Maps three characters to coin pictures; the escaped literal is a single backslash.
 */
#include "media/CurrencyGlyphs.h"

#include "engine/PictureGlyphs.h"

void installCurrencyGlyphs() {
    bw::setPictureGlyph(U'@', "images/gamescene/icon_gold.png");
    bw::setPictureGlyph(U'&', "images/gamescene/icon_silver.png");
    bw::setPictureGlyph(U'\\', "images/gamescene/icon_bonusgold.png");
}
