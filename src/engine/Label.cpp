/*
 * Turns a string into placed glyphs and draws each of them as a textured quad. The font, text,
 * wrap width and alignment are inputs to relayout(), which rebuilds the glyph list and copies its
 * size into the node's content size. Drawing only reads that list, so code that changes an input
 * has to reach relayout() before the next frame. Bitmap, TrueType and system fonts share the
 * single _font handle, and _kind tells which sort it holds.
 */
#include "engine/Label.h"

#include "engine/BitmapFont.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TrueTypeFont.h"

namespace bw {

IntrusivePtr<Label> Label::create() { return make_intrusive<Label>(); }

IntrusivePtr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment align,
                                            float maxLineWidth, const Vec2& imageOffset) {
    IntrusivePtr<Label> l = create();
    if (!l->setBMFontFilePath(fntFile, imageOffset)) return nullptr;
    // Written straight into the fields because setString() below lays the text out with them. Set
    // after that call, they would have no effect until some later relayout.
    l->_align = align;
    l->_maxLineWidth = maxLineWidth;
    l->setString(text);
    return l;
}

IntrusivePtr<Label> Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment align,
                                         float maxLineWidth) {
    IntrusivePtr<Label> l = create();
    if (!l->setTTFConfig(config)) return nullptr;
    l->_align = align;
    l->_maxLineWidth = maxLineWidth;
    l->setString(text);
    return l;
}

IntrusivePtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                                TextHAlignment align, float maxLineWidth) {
    IntrusivePtr<Label> l = create();
    l->_systemFontName = fontName;
    l->_systemFontSize = fontSize;
    l->_align = align;
    l->_maxLineWidth = maxLineWidth;
    l->_font = TrueTypeFont::get(fontName, fontSize);
    l->setString(text);
    return l;
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _font = TrueTypeFont::get(_systemFontName, _systemFontSize);
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    // The font is loaded before any member changes, so a failed load leaves the old font, path and
    // layout in use.
    IntrusivePtr<BitmapFont> f = BitmapFont::load(fntFile, imageOffset);
    if (!f) return false;
    _kind = FontKind::Bitmap;
    _bmFontPath = fntFile;
    _imageOffset = imageOffset;
    _font = f;
    relayout();
    return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    IntrusivePtr<TrueTypeFont> f = TrueTypeFont::get(config.fontFilePath, config.fontSize);
    if (!f) return false;
    _kind = FontKind::TrueType;
    _ttfConfig = config;
    _font = f;
    relayout();
    return true;
}

void Label::setSystemFontName(const std::string& name) {
    _systemFontName = name;
    _kind = FontKind::System;
    // A font is looked up by name and size together, so the size kept from before goes along with
    // the new name.
    _font = TrueTypeFont::get(_systemFontName, _systemFontSize);
    relayout();
}

void Label::setSystemFontSize(float size) {
    _systemFontSize = size;
    _kind = FontKind::System;
    _font = TrueTypeFont::get(_systemFontName, _systemFontSize);
    relayout();
}

void Label::setString(const std::string& text) {
    _text = text;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (!(width > 0)) width = 0;  // negative or NaN: no wrapping
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment align) {
    if (align == _align) return;
    _align = align;
    relayout();
}

float Label::getLineHeight() const { return _font ? _font->lineHeight() : 0; }

void Label::relayout() {
    // Without a font the old glyphs are dropped too, so draw() cannot show text laid out with an
    // earlier one.
    if (_font)
        _layout = layoutText(*_font, _text, _maxLineWidth, _align);
    else
        _layout = TextLayout();
    setContentSize(_layout.size);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    for (const LaidGlyph& g : _layout.glyphs) {
        const Texture* t = g.texture;
        float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
        SpriteQuad q;
        float x0 = g.quad.getMinX(), x1 = g.quad.getMaxX(), y0 = g.quad.getMinY(), y1 = g.quad.getMaxY();
        q.pos[BL] = {x0, y0};
        q.pos[BR] = {x1, y0};
        q.pos[TL] = {x0, y1};
        q.pos[TR] = {x1, y1};
        // Pixel positions become fractions of the texture: a glyph at x 32 and 16 wide in a
        // 256-pixel texture gets u from 0.125 to 0.1875.
        float u0 = g.texRect.getMinX() / tw, u1 = g.texRect.getMaxX() / tw;
        float v0 = g.texRect.getMinY() / th, v1 = g.texRect.getMaxY() / th;
        // Texture rows count downwards while node y grows upwards, so the bottom corners take the
        // larger v. Swapping them would turn each glyph upside down.
        q.tex[BL] = {u0, v1};
        q.tex[BR] = {u1, v1};
        q.tex[TL] = {u0, v0};
        q.tex[TR] = {u1, v0};
        QuadCommand cmd;
        fillQuadCommand(cmd, *this, nodeToWorld, q, t, _blend);
        // Comes after the command is filled, so that white replaces the label's tint for glyphs
        // that bring their own colours.
        if (g.keepsColours) cmd.color = Color3B(255, 255, 255);
        cmd.textureRect = g.texRect;
        renderer.addQuad(cmd);
    }
}

}  // namespace bw
