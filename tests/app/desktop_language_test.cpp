// The desktop title screen speaks the selected language of the shipped tables, and
// every text it asks for is in those tables for every language.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <map>

#include "DesktopTestSupport.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/TitleScene.h"
#include "app/desktop/UiText.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "lang/Language.h"
#include "storage/UserData.h"

namespace {

// Every text shown anywhere under `node`.
void collectTexts(const bw::Node* node, std::vector<std::string>& texts) {
    if (auto label = dynamic_cast<const bw::Label*>(node)) texts.push_back(label->getString());
    for (const bw::Node* child : node->getChildren()) collectTexts(child, texts);
}

std::vector<std::string> shownTexts(const bw::Node* node) {
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return texts;
}

bool shows(const bw::Node* node, const std::string& text) {
    const std::vector<std::string> texts = shownTexts(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class DesktopLanguage : public DesktopScreens {
protected:
    void select(const std::string& code) {
        Language::shared().set(code);
        ASSERT_EQ(Language::shared().getCurrentLanguage(), code);
    }
};

struct TitleCase {
    std::string language;
    std::vector<std::string> texts;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.language; }

class TitleInLanguage : public DesktopLanguage, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleInLanguage, ShowsTheLanguagesTexts) {
    select(GetParam().language);
    auto title = desktop::TitleScene::create();
    for (const std::string& text : GetParam().texts) EXPECT_TRUE(shows(title.get(), text)) << text;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TitleInLanguage,
                         ::testing::Values(TitleCase{"en", {"Bulwarkia", "Quit", "Hard", "Level 1   ---"}},
                                           TitleCase{"de", {"Bulwarkia", "Beenden", "Schwer", "Level 1   ---"}}),
                         [](const auto& info) { return info.param.language; });

TEST_F(DesktopLanguage, BootReadsTheSavedLanguage) {
    select("de");
    ASSERT_TRUE(UserData::shared().save());
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));
    EXPECT_EQ(Language::shared().getCurrentLanguage(), "de");
    EXPECT_TRUE(shows(desktop::TitleScene::create().get(), "Beenden"));
}

TEST_F(DesktopLanguage, ShippedTablesLoadWithoutComplaint) {
    // Booting reads the tables afresh; the shipped ones must not warn.
    log.clear();
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Language"), std::string::npos) << line;
    EXPECT_GE(Language::shared().getLanguageIndex("de_AT"), 0);
}

TEST_F(DesktopLanguage, MissingRowsShowAStandInAndLogOnce) {
    select("en");
    log.clear();
    EXPECT_EQ(desktop::ui::text("no_such_row", {"3", "7"}), "no_such_row 3 7");
    EXPECT_EQ(desktop::ui::text("no_such_row", {"3", "7"}), "no_such_row 3 7");
    EXPECT_EQ(log.count("[no_such_row]"), 1u);
}

// Read straight from the files, not through Language, whose fallbacks would hide a gap.
std::map<std::string, std::vector<std::string>> shippedRows() {
    std::map<std::string, std::vector<std::string>> rows;
    for (const char* file : {"/lang/languages.xml", "/lang/languages_ext.xml"}) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((std::string(BW_ASSETS_DIR) + file).c_str())) << file;
        for (pugi::xml_node row : doc.document_element().children()) {
            std::vector<std::string> values;
            for (pugi::xml_node cell : row.children()) values.emplace_back(cell.text().get());
            if (!values.empty()) rows[values.front()] = {values.begin() + 1, values.end()};
        }
    }
    return rows;
}

TEST_F(DesktopLanguage, EveryShownIdentifierHasATextInEveryLanguage) {
    const auto rows = shippedRows();
    ASSERT_EQ(rows.count("id"), 1u);
    const std::vector<std::string>& codes = rows.at("id");
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "de"}));

    for (const std::string& id : desktop::ui::textIds()) {
        auto row = rows.find(id);
        ASSERT_NE(row, rows.end()) << "no row [" << id << "]";
        ASSERT_EQ(row->second.size(), codes.size()) << id;
        for (size_t i = 0; i < codes.size(); ++i) EXPECT_FALSE(row->second[i].empty()) << id << " " << codes[i];
    }
}

struct PlacesCase {
    const char* name;
    std::string pattern;
    std::vector<std::string> args;
    std::string expected;
};

void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.name; }

class FillPlaces : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(FillPlaces, Fills) {
    EXPECT_EQ(desktop::ui::fillPlaces(GetParam().pattern, GetParam().args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FillPlaces,
    ::testing::Values(PlacesCase{"InOrder", "Wave {1}/{2}", {"3", "7"}, "Wave 3/7"},
                      PlacesCase{"Reordered", "{2} of {1}", {"a", "b"}, "b of a"},
                      PlacesCase{"Repeated", "{1}{1}", {"x"}, "xx"},
                      PlacesCase{"TwoDigits", "{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
                      PlacesCase{"NoSuchArgumentKept", "{3} and {0}", {"a"}, "{3} and {0}"},
                      PlacesCase{"NotAPlaceKept", "{x} {} {1", {"a"}, "{x} {} {1"},
                      PlacesCase{"HugeNumberKept", "{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
                      PlacesCase{"ArgumentNotFilledAgain", "{1}", {"{1}"}, "{1}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
