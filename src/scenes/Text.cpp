#include "scenes/Text.h"

#include <cstdlib>

#include "core/Macros.h"
#include "lang/Language.h"

namespace {

// Labels still held by the director at process exit die after the language service:
// they must not touch it then.
bool& languageGone() {
    static bool gone = false;
    return gone;
}

Language& language() {
    Language& shared = Language::shared();
    // Registered after the service exists, so it runs before the service is destroyed.
    static const bool hooked = (std::atexit([] { languageGone() = true; }), true);
    (void)hooked;
    return shared;
}

}  // namespace

Text::Text() { useLocation(true); }

Text::~Text() { useLocation(false); }

bool Text::init() { return NodeExt::init(); }

bool Text::init(const std::string& font, const std::string& text, float maxLineWidth, bw::TextHAlignment alignment,
                const bw::Vec2& imageOffset) {
    if (!font.empty() && setBMFontFilePath(font, imageOffset)) {
        setMaxLineWidth(maxLineWidth);
        setString(text);
        setHorizontalAlignment(alignment);
    } else {
        setString(text);
        setHorizontalAlignment(alignment);
        setSystemFontName("Arial");
        setSystemFontSize(27);
    }
    return init();
}

void Text::setString(const std::string& text) {
    if (sourceString.empty()) sourceString = text;
    bw::Label::setString(text);
    strechNode(this, strech);
}

void Text::useLocation(bool on) {
    if (on == located || languageGone()) return;
    located = on;
    if (on) {
        language().observer.add(id(), [this] { onChangeLocalisation(); });
    } else {
        language().observer.remove(id());
    }
}

void Text::onChangeLocalisation() {
    // The font of the new language may live under other search paths.
    if (getFontKind() == FontKind::Bitmap && !getBMFontFilePath().empty()) {
        const std::string font = getBMFontFilePath();
        setBMFontFilePath(font, bw::Vec2());
    }
    setString(Language::shared().string(xmlLoader::macros::parse(sourceString), 10));
}

void Text::applyTTF() {
    bw::TTFConfig config;
    config.fontFilePath = ttfFontName;
    config.fontSize = static_cast<float>(ttfFontSize);
    setTTFConfig(config);
    // Lays out and fits the current text again.
    const std::string current = getString();
    setString(current);
}

void Text::setTTFFontName(const std::string& name) {
    ttfFontName = name;
    applyTTF();
}

void Text::setTTFFontSize(unsigned size) {
    ttfFontSize = size;
    applyTTF();
}
