// The restart confirmation as the package ships it, built by the node builder and shown
// through the screen driver in every language of the tables, with a picture of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/BuildReport.h"
#include "scenes/xmlLoader.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

namespace {

const char* const kDialog = "ini/dialogs/restart_app.xml";

struct LanguageCase {
    std::string code;
    std::string title;
};

class RestartDialog : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override { ASSERT_TRUE(package.selectLanguage(GetParam().code)); }
    // Builds and shows the dialog; problems other than pictures still to be drawn fail.
    bw::Node* show() {
        xmlLoader::ProblemList problems;
        {
            xmlLoader::ProblemScope scope(&problems);
            dialog = xmlLoader::load_node(kDialog);
        }
        for (const auto& p : problems.problems)
            if (p.message.rfind("missing image [", 0) != 0) ADD_FAILURE() << p.path << ": " << p.message;
        if (dialog) driver.show(dialog.get());
        return dialog.get();
    }

    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
    IntrusivePtr<bw::Node> dialog;
};

TEST_P(RestartDialog, ShowsItsTranslatedTextsAndButtonsInsideThePanel) {
    ASSERT_TRUE(show());
    const std::string root = dialog->getName() + "/";
    EXPECT_EQ(driver.text(root + "panel/title"), GetParam().title);
    const std::string message = driver.text(root + "panel/message");
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("dialog_"), std::string::npos) << message;  // a row id, not a text

    // The answers and the message lie inside the panel, the dialog in the middle.
    const bw::Vec2 panel = driver.centre(root + "panel");
    EXPECT_NEAR(panel.x, 1366 / 2.0, 1);
    EXPECT_NEAR(panel.y, 768 / 2.0, 1);
    const bw::Node* frame = driver.find(root + "panel");
    for (const char* path : {"panel/title", "panel/message", "panel/menu/yes", "panel/menu/no"}) {
        EXPECT_TRUE(driver.visible(root + path)) << path;
        const bw::Vec2 at = driver.centre(root + path);
        const bw::Vec2 local = frame->convertToNodeSpace(at);
        EXPECT_TRUE(local.x > 0 && local.y > 0 && local.x < frame->getContentSize().width &&
                    local.y < frame->getContentSize().height)
            << path << " at " << at.x << "," << at.y;
    }
    EXPECT_LT(driver.centre(root + "panel/menu/yes").x, driver.centre(root + "panel/menu/no").x);
    // Without the screen asking for it, the ask-no-more switch stays hidden.
    EXPECT_FALSE(driver.visible(root + "panel/menu/dontask"));
    EXPECT_FALSE(driver.savePicture("restart_app_" + GetParam().code).empty());
}

TEST_P(RestartDialog, ShowsTheAskNoMoreSwitchWhenTheScreenOffersIt) {
    package.setMacro("dontask_visible", "yes");
    ASSERT_TRUE(show());
    EXPECT_TRUE(driver.visible(dialog->getName() + "/panel/menu/dontask"));
    EXPECT_FALSE(driver.savePicture("restart_app_dontask_" + GetParam().code).empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, RestartDialog,
                         ::testing::Values(LanguageCase{"en", "Restart the game?"},
                                           LanguageCase{"de", "Spiel neu starten?"}),
                         [](const auto& info) { return info.param.code; });

}  // namespace
