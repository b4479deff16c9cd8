// The desktop title screen speaks the selected language of the shipped tables, and
// every text it asks for is in those tables for every language.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <map>

#include "DesktopTestSupport.h"
#include "app/DesktopLaunch.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "lang/Language.h"
#include "storage/UserData.h"

namespace {

class DesktopLanguage : public DesktopScreens {
protected:
    void select(const std::string& code) {
        Language::shared().set(code);
        ASSERT_EQ(Language::shared().getCurrentLanguage(), code);
    }
};

TEST_F(DesktopLanguage, BootReadsTheSavedLanguage) {
    select("de");
    ASSERT_TRUE(UserData::shared().save());
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));
    EXPECT_EQ(Language::shared().getCurrentLanguage(), "de");
    EXPECT_EQ(Language::shared().string("title_play", 10), "Spielen");
}

TEST_F(DesktopLanguage, ShippedTablesLoadWithoutComplaint) {
    // Booting reads the tables afresh; the shipped ones must not warn.
    log.clear();
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Language"), std::string::npos) << line;
    EXPECT_GE(Language::shared().getLanguageIndex("de_AT"), 0);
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

    // The rows the title and loading screens name.
    for (const std::string id : {"Bulwarkia", "game_title", "title_subtitle", "title_play", "loading_title",
                                 "loading_advice0", "loading_advice1", "loading_advice2", "loading_advice3"}) {
        auto row = rows.find(id);
        ASSERT_NE(row, rows.end()) << "no row [" << id << "]";
        ASSERT_EQ(row->second.size(), codes.size()) << id;
        for (size_t i = 0; i < codes.size(); ++i) EXPECT_FALSE(row->second[i].empty()) << id << " " << codes[i];
    }
}

}  // namespace
