// The restart confirmation as the package ships it, built by the node builder and shown
// through the screen driver in every language of the tables, with a picture of each.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "scenes/BuildReport.h"
#include "scenes/DialogConfirm.h"
#include "scenes/SmartScene.h"
#include "scenes/mlMenuItem.h"
#include "scenes/xmlLoader.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

namespace {

const char* const kDialog = "ini/dialogs/restart_app.xml";

struct LanguageCase {
    std::string code;
    std::string title, yes, no;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.code; }

class RestartDialog : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override { ASSERT_TRUE(package.selectLanguage(GetParam().code)); }
    // Builds and shows the dialog as the game does (a yes/no dialog, which answers its
    // buttons' callbacks); problems other than pictures still to be drawn fail.
    bw::Node* show(bool offerSwitch = false) {
        xmlLoader::ProblemList problems;
        {
            xmlLoader::ProblemScope scope(&problems);
            dialog = DialogConfirm::create(kDialog, "restart", offerSwitch);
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
    // A button's caption lies on its picture, so it shows once the build has drawn those.
    if (bw::FileUtils::instance().isFileExist("images/button_green.png")) {
        EXPECT_EQ(driver.text(root + "panel/menu/yes"), GetParam().yes);
        EXPECT_EQ(driver.text(root + "panel/menu/no"), GetParam().no);
    }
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
    ASSERT_TRUE(show(true));
    EXPECT_TRUE(driver.visible(dialog->getName() + "/panel/menu/dontask"));
    EXPECT_FALSE(driver.savePicture("restart_app_dontask_" + GetParam().code).empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, RestartDialog,
                         ::testing::Values(LanguageCase{"en", "Restart the game?", "Yes", "No"},
                                           LanguageCase{"de", "Spiel neu starten?", "Ja", "Nein"}),
                         [](const auto& info) { return info.param.code; });

}  // namespace

namespace {

// The dialog as the game shows it: pushed over a screen, answered with real taps.
struct AnswerCase {
    const char* name;
    bool showSwitch;
    std::vector<std::string> taps;  // paths from the dialog; "back" is the back key
    std::vector<int> answers;
    bool rememberedNotToAsk;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class RestartDialogAnswers : public ::testing::TestWithParam<AnswerCase> {
protected:
    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
};

TEST_P(RestartDialogAnswers, TapsGiveTheAnswerBitsOnceAndClose) {
    const AnswerCase& c = GetParam();
    auto screen = SmartScene::create(bw::Layer::create().get());
    ASSERT_TRUE(screen);
    driver.run(screen.get());
    auto dialog = DialogConfirm::create(kDialog, "restart_app", c.showSwitch);
    ASSERT_TRUE(dialog);
    std::vector<int> answers;
    dialog->observer.add(1, [&](int answer) {
        answers.push_back(answer);
        return true;
    });
    screen->pushLayer(dialog.get(), true, false);
    driver.advance(0.5f);  // the shadow fades in
    if (c.name == std::string("Yes")) {
        EXPECT_FALSE(driver.savePicture("restart_app_pushed").empty());
    }

    const std::string root = dialog->getName() + "/";
    for (const std::string& tap : c.taps) {
        if (tap == "back") {
            driver.back();
        } else if (tap.rfind("double:", 0) == 0) {
            // Two clicks within one frame, as a quick double click arrives.
            const bw::Vec2 at = driver.centre(root + tap.substr(7));
            for (int i = 0; i < 2; ++i) {
                driver.fingerDown(0, at);
                driver.fingerUp(0, at);
            }
            driver.frames(1);
        } else {
            EXPECT_TRUE(driver.tap(root + tap)) << tap;
        }
    }
    driver.advance(1.0f);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(DialogConfirm::isDontAsk("restart_app"), c.rememberedNotToAsk);
    EXPECT_NE(dialog->getParent(), screen.get()) << "closed";
    EXPECT_EQ(screen->getTopLayer(), screen->getMainLayer());
}

TEST(RestartDialogSwitch, ShowsItsStateByItsPicture) {
    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
    auto screen = SmartScene::create(bw::Layer::create().get());
    driver.run(screen.get());
    auto dialog = DialogConfirm::create(kDialog, "restart_app", true);
    ASSERT_TRUE(dialog);
    screen->pushLayer(dialog.get(), true, false);
    driver.advance(0.5f);
    const std::string path = dialog->getName() + "/panel/menu/dontask";
    auto* item = dynamic_cast<mlMenuItem*>(driver.find(path));
    ASSERT_TRUE(item);
    for (const char* picture : {"images/checkbox_on.png", "images/checkbox_off.png"}) {
        ASSERT_TRUE(driver.tap(path));
        EXPECT_EQ(item->getImageNormal(), picture);
    }
    EXPECT_FALSE(dialog->isDontAskOn());
}

// A second click or the back key finds the dialog closing, so it answers nothing more.
INSTANTIATE_TEST_SUITE_P(
    Taps, RestartDialogAnswers,
    ::testing::Values(AnswerCase{"Yes", false, {"panel/menu/yes"}, {DialogConfirm::Yes}, false},
                      AnswerCase{"No", false, {"panel/menu/no"}, {DialogConfirm::No}, false},
                      AnswerCase{"BackKey", false, {"back"}, {DialogConfirm::No}, false},
                      AnswerCase{"DoubleClickOnYes", false, {"double:panel/menu/yes"}, {DialogConfirm::Yes}, false},
                      AnswerCase{"YesThenBackKey", false, {"panel/menu/yes", "back"}, {DialogConfirm::Yes}, false},
                      AnswerCase{"SwitchThenYes", true, {"panel/menu/dontask", "panel/menu/yes"},
                                 {DialogConfirm::Yes | DialogConfirm::DontAsk}, true},
                      AnswerCase{"SwitchTwiceThenNo", true, {"panel/menu/dontask", "panel/menu/dontask", "panel/menu/no"},
                                 {DialogConfirm::No}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
