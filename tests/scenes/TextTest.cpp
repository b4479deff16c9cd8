// The game's label keeps its first text as the source and shows its translation again
// after every language change, unless it was told not to follow them.
#include <memory>

#include "SceneTestSupport.h"
#include "TempStore.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "scenes/Text.h"

namespace {

// Each test gets its own temporary store, a shortened search path and English as the language.
// Three things are shared beyond a test and are put back in TearDown: the writable path, the
// search paths and the shared Language.
class TextTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        store = std::make_unique<TempStore>();
        auto& files = bw::FileUtils::instance();
        paths = files.searchPaths();
        // The first original folder stays in front and the language fixture replaces the rest.
        // `front()` needs a non-empty list.
        files.setSearchPaths({paths.front(), std::string(BW_TEST_FIXTURES) + "/lang/basic"});
        Language::reloadShared().set("en");
    }
    void TearDown() override {
        // The paths go back before the language reloads, so the reload runs over the original
        // folders. The store goes last, while its temporary folder still exists for the reload.
        bw::FileUtils::instance().setSearchPaths(paths);
        Language::reloadShared();
        store.reset();
        SceneTest::TearDown();
    }
    // Gives null for a node that is not a Text. The pointer is borrowed, so the node must outlive
    // it.
    Text* text(const IntrusivePtr<bw::Node>& node) { return dynamic_cast<Text*>(node.get()); }

    std::unique_ptr<TempStore> store;
    std::vector<std::string> paths;
};

TEST_F(TextTest, ALanguageChangeShowsTheTranslationOfTheSource) {
    auto described = build(R"(<t type="text" text="hello"/>)");
    auto fixed = build(R"(<t type="text" text="hello" hotlocalisation="no"/>)");
    auto coded = Factory::shared().build<Text>("bmlabel");
    ASSERT_TRUE(text(described) && text(fixed) && coded);
    EXPECT_EQ(text(described)->getString(), "Hello");
    EXPECT_EQ(text(described)->getSourceString(), "hello");
    // Set twice in code: the first text stays the source.
    coded->setString("hello");
    // After the change to "de" this label must show "Hallo", the translation of "hello". Had the
    // second text become the source, there would be no "Hallo" to show.
    coded->setString("Whatever is shown now");

    Language::shared().set("de");
    EXPECT_EQ(text(described)->getString(), "Hallo");
    EXPECT_EQ(coded->getString(), "Hallo");
    // The label was translated once when built, from "hello" to "Hello", and then stays as it is.
    EXPECT_EQ(text(fixed)->getString(), "Hello");
    Language::shared().set("ru");
    EXPECT_EQ(text(described)->getString(), "Привет");
}

TEST_F(TextTest, ItsStretchRuleFitsEveryNewText) {
    auto node = build(R"(<t type="text" strech="100x20:x" text="hello"/>)");
    Text* label = text(node);
    ASSERT_TRUE(label);
    // The width as drawn: content 250 wide must end up with a scale of 0.4 to fill 100.
    auto width = [&] { return label->getContentSize().width * label->getScaleX(); };
    EXPECT_NEAR(width(), 100, 0.5);
    label->setString("a much longer text than the first one");
    EXPECT_NEAR(width(), 100, 0.5);
    Language::shared().set("de");
    EXPECT_NEAR(width(), 100, 0.5);
}

TEST_F(TextTest, ABitmapFontThatDoesNotLoadFallsBackToTheSystemFont) {
    const std::string good = std::string(BW_TEST_FIXTURES) + "/engine/render/font.fnt";
    const std::string bad = std::string(BW_TEST_FIXTURES) + "/engine/render/font_garbage.fnt";
    struct Case {
        std::string font;
        bool bitmap;
    };
    // A garbage font file and an empty name take the same fallback, and `init` still succeeds for
    // both.
    for (const Case& c : {Case{good, true}, Case{bad, false}, Case{"", false}}) {
        auto text = bw::make_intrusive<Text>();
        Text& label = *text;
        ASSERT_TRUE(label.init(c.font, "hello", 300, bw::TextHAlignment::CENTER));
        EXPECT_EQ(label.getFontKind() == bw::Label::FontKind::Bitmap, c.bitmap) << c.font;
        EXPECT_EQ(label.getHorizontalAlignment(), bw::TextHAlignment::CENTER) << c.font;
        EXPECT_EQ(label.getString(), "hello");
        if (!c.bitmap) {
            EXPECT_EQ(label.getSystemFontName(), "Arial");
            EXPECT_FLOAT_EQ(label.getSystemFontSize(), 27);
            // The 300 passed to `init` applies to the bitmap font alone; the fallback leaves the
            // line width at 0.
            EXPECT_FLOAT_EQ(label.getMaxLineWidth(), 0);
        } else {
            EXPECT_FLOAT_EQ(label.getMaxLineWidth(), 300);
        }
    }
}

TEST_F(TextTest, ADestroyedTextHearsNoMoreChanges) {
    // Counted first, so that observers already registered do not affect the result.
    const size_t before = Language::shared().observer.size();
    {
        auto label = Factory::shared().build<Text>("text");
        EXPECT_EQ(Language::shared().observer.size(), before + 1);
    }
    EXPECT_EQ(Language::shared().observer.size(), before);
    Language::shared().set("de");  // would reach a dead label otherwise (sanitizers watch)
}

}  // namespace
