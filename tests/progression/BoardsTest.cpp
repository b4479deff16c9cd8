// The achievements board and the unit encyclopaedia as the package ships them.
#include <string>

#include "ScreenFixture.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "progression/AchievementsLayer.h"
#include "progression/WikiUnits.h"
#include "scenes/ScrollMenu.h"
#include "scenes/xmlLoader.h"

namespace {

class Boards : public ProgressionScreens {};

TEST_F(Boards, AchievementsShowTheirProgressAndTheUnlockedOnesAsDone) {
    // Forty kills are enough for ach_firstblood but leave ach_hunter at 40 of 100, so one board
    // shows an unlocked and an open achievement side by side.
    Achievements::shared().process("kill_enemies", 40);
    for (const char* language : {"en", "de"}) {
        // The language is chosen before the board is created, so that its texts are built in that
        // language.
        ASSERT_TRUE(package.selectLanguage(language));
        IntrusivePtr<AchievementsLayer> board = AchievementsLayer::create();
        ASSERT_TRUE(board);
        screen->pushLayer(board.get(), true, false);
        driver.frames(2);
        bw::Node* firstBlood = getNodeByPath(board.get(), "board/ach_firstblood");
        bw::Node* hunter = getNodeByPath(board.get(), "board/ach_hunter");
        ASSERT_TRUE(firstBlood && hunter);
        EXPECT_TRUE(getNodeByPath(firstBlood, "done")->isVisible());
        EXPECT_FALSE(getNodeByPath(hunter, "done")->isVisible());
        EXPECT_EQ(getNodeByPath<bw::Label>(hunter, "progress")->getString(), "40/100");
        // Compared with the language table, not with a fixed text, so the same check holds in both
        // passes.
        EXPECT_EQ(getNodeByPath<bw::Label>(hunter, "caption")->getString(),
                  Language::shared().string("ach_hunter", 10));
        EXPECT_NE(firstBlood->getPosition(), hunter->getPosition()) << "each on its own cell";
        EXPECT_FALSE(driver.savePicture(std::string("achievements_") + language).empty());
        // Each pass closes its board again; the next language then starts from the main layer, and
        // the half second gives the closing time to finish.
        ASSERT_TRUE(tapIn(board.get(), "menu/close"));
        driver.advance(0.5f);
        EXPECT_EQ(screen->getTopLayer(), screen->getMainLayer());
    }
}

TEST_F(Boards, TheEncyclopaediaOpensOnlyTheUnitsMet) {
    // The units met are stored as one comma-separated list. It is written before open(), so the
    // screen finds these two when it is built.
    UserData::shared().write(WikiUnits::kKeyMet, "creep_light,arrow");
    IntrusivePtr<WikiUnits> wiki = WikiUnits::open();
    ASSERT_TRUE(wiki);
    screen->pushLayer(wiki.get(), true, false);
    driver.frames(2);
    auto* units = dynamic_cast<ScrollMenu*>(wiki->getChildByPath("units2"));
    ASSERT_TRUE(units);
    // A lower bound, so that adding a unit to the package does not break the test.
    EXPECT_GE(units->getItemsCount(), 14u) << "every tower and creep";
    for (const char* met : {"creep_light", "arrow"}) EXPECT_FALSE(units->getItemByName(met)->getChildByName("locked")->isVisible());
    EXPECT_TRUE(units->getItemByName("creep_boss")->getChildByName("locked")->isVisible());
    EXPECT_EQ(getNodeByPath<bw::Label>(units->getItemByName("creep_boss"), "caption")->getString(),
              Language::shared().string("creep_boss_name", 10));
    // A unit not met opens nothing, nor does one whose page is not there.
    wiki->showUnitInfo(units->getItemByName("creep_boss"));
    // The encyclopaedia is still the top layer, so no page was pushed over it.
    EXPECT_EQ(screen->getTopLayer(), wiki.get());
    EXPECT_FALSE(driver.savePicture("wiki_units_en").empty());

    // Built as the map builds it, it is the same screen.
    IntrusivePtr<bw::Node> built = xmlLoader::load_node(WikiUnits::kDescription);
    // load_node() hands back a plain node; the cast shows that the description itself names the
    // right type.
    EXPECT_TRUE(dynamic_cast<WikiUnits*>(built.get()));
}

}  // namespace
