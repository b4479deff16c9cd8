#pragma once
// The game's label: keeps its untranslated source text, shows it again in the new
// language when the language changes, and fits itself by its stretch rule after every
// change of text.
#include <string>

#include "core/Strech.h"
#include "engine/Label.h"
#include "scenes/NodeExt.h"
#include "scenes/NodeKinds.h"

class Text : public bw::Label, public NodeExt, public TextTarget {
public:
    Text();
    ~Text() override;

    bool init() override;
    // A bitmap font when `font` names one that loads, otherwise the system font "Arial"
    // at 27 without a line width.
    bool init(const std::string& font, const std::string& text, float maxLineWidth = 0,
              bw::TextHAlignment alignment = bw::TextHAlignment::LEFT, const bw::Vec2& imageOffset = bw::Vec2());

    // The first text set becomes the source text unless one was set before.
    void setString(const std::string& text) override;
    void setSourceString(const std::string& text) override { sourceString = text; }
    const std::string& getSourceString() const { return sourceString; }
    void useLocation(bool on) override;
    void onChangeLocalisation();

    virtual Strech getStrech() const { return strech; }
    void setStrech(const Strech& rule) override { strech = rule; }
    virtual std::string getTTFFontName() const { return ttfFontName; }
    void setTTFFontName(const std::string& name) override;
    virtual unsigned getTTFFontSize() const { return ttfFontSize; }
    void setTTFFontSize(unsigned size) override;

    using NodeExt::load;

private:
    void applyTTF();

    std::string sourceString;
    Strech strech;
    std::string ttfFontName;
    unsigned ttfFontSize = 50;
    bool located = false;
};
