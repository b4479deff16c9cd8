#pragma once
// A text node: bitmap font (BMFont .fnt), TrueType font file, or a system font name (mapped
// to a TrueType face; unknown names use the bundled one). The content size follows the
// layout after every change, so stretch rules can fit the label right after setString.
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Node.h"
#include "engine/TextLayout.h"

namespace bw {

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
};

class Label : public Node {
public:
    enum class FontKind { Bitmap, TrueType, System };

    // System font "Arial" (the bundled face) at 12, empty text.
    static IntrusivePtr<Label> create();
    // Empty handle when the bitmap font cannot be loaded.
    static IntrusivePtr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                TextHAlignment align = TextHAlignment::LEFT, float maxLineWidth = 0,
                                                const Vec2& imageOffset = Vec2());
    static IntrusivePtr<Label> createWithTTF(const TTFConfig& config, const std::string& text,
                                             TextHAlignment align = TextHAlignment::LEFT, float maxLineWidth = 0);
    static IntrusivePtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                                    float fontSize, TextHAlignment align = TextHAlignment::LEFT,
                                                    float maxLineWidth = 0);

    Label();

    // Switches to a bitmap font; false (label unchanged) when it cannot be loaded.
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2());
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Switches to a TrueType font file (unknown files use the bundled face).
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // Switches to a system font.
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    FontKind getFontKind() const { return _kind; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Wrap width; 0 for none.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setHorizontalAlignment(TextHAlignment align);
    TextHAlignment getHorizontalAlignment() const { return _align; }

    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Layout results.
    size_t getStringNumLines() const { return _layout.lineWidths.size(); }
    const std::vector<float>& getLineWidths() const { return _layout.lineWidths; }
    const std::vector<LaidGlyph>& getGlyphs() const { return _layout.glyphs; }
    float getLineHeight() const;
    Font* getFont() const { return _font.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void relayout();

    FontKind _kind = FontKind::System;
    IntrusivePtr<Font> _font;
    std::string _bmFontPath;
    Vec2 _imageOffset;
    TTFConfig _ttfConfig;
    std::string _systemFontName = "Arial";
    float _systemFontSize = 12;
    std::string _text;
    float _maxLineWidth = 0;
    TextHAlignment _align = TextHAlignment::LEFT;
    BlendFunc _blend;
    TextLayout _layout;
};

}  // namespace bw
