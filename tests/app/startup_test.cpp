// Start-up in its order, seen through what each step leaves behind, and the lifecycle:
// background and foreground, the audio switches, full screen and language changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "StartupSupport.h"
#include "battle/GameMode.h"
#include "core/Macros.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "progression/TitleLayer.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"

namespace {

// Compares the ends of the paths because their beginnings depend on the package roots. For
// "/pkg/de/" and "/de/" it compares the last four characters, from position 8 - 4 = 4. The size
// test must stay first: for a path shorter than the tail the unsigned subtraction would wrap and
// compare() would throw std::out_of_range. An empty list gives false.
bool hasPath(const std::vector<std::string>& paths, const std::string& tail) {
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
        return p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
    });
}

SmartScene* runningSmartScene() { return dynamic_cast<SmartScene*>(bw::Director::instance().getRunningScene()); }

class Startup : public StartedGame {};

TEST_F(Startup, EachStepFindsWhatTheStepBeforeItSetUp) {
    // Saved before the start: only a store read first can choose the language folder.
    UserData::shared().lang_set("de");
    // The opposite of the default, which is full screen, so the "off" macro and the single false
    // switch below have to come from this saved value.
    UserData::shared().write("use_fullscreen", false);
    ASSERT_TRUE(UserData::shared().save());
    bw::Director::instance().setFrameSize(bw::Size(1024, 768));
    launch();

    const auto& paths = bw::FileUtils::instance().searchPaths();
    ASSERT_FALSE(paths.empty());
    // Wrapped in a list of its own so that the first entry alone is tested: the mobile folder must
    // lead, not just be present.
    EXPECT_TRUE(hasPath({paths[0]}, "/mobile/")) << paths[0];
    EXPECT_TRUE(hasPath(paths, "/de/"));
    // The macros come from the file the search paths find, the fixed ones over them.
    EXPECT_EQ(xmlLoader::macros::get("music_map"), "audio/music/map.ogg");
    EXPECT_EQ(xmlLoader::macros::get("sound_dir"), "audio/sound/");
    EXPECT_EQ(xmlLoader::macros::get("PLATFORM_PC"), "yes");
    EXPECT_EQ(xmlLoader::macros::get("PLATFORM_ANDROID"), "no");
    EXPECT_EQ(xmlLoader::macros::get("fullscreen"), "off");
    // The window after the services: a localised title and the saved preference.
    EXPECT_EQ(view.title, "Bulwarkia");
    EXPECT_EQ(view.switches, std::vector<bool>{false});
    // The design resolution before the first scene: 4:3 gives 1024 x 768, and the title
    // laid out its "frame:" positions on it.
    EXPECT_EQ(bw::Director::instance().getDesignResolutionSize().width, 1024);
    SmartScene* scene = runningSmartScene();
    ASSERT_NE(scene, nullptr);
    auto* title = dynamic_cast<TitleLayer*>(scene->getMainLayer());
    ASSERT_NE(title, nullptr) << "registered types build the title";
    bw::Node* background = title->getChildByPath("background");
    ASSERT_NE(background, nullptr);
    // Half of the design width: 1024 / 2 = 512. A layout made on a width of 1366 would give 683.
    EXPECT_FLOAT_EQ(background->getPosition().x, 512);
    auto* subtitle = dynamic_cast<bw::Label*>(title->getChildByPath("banner/subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->getString(), "Haltet die Straßen! Baut, verbessert, übersteht die Wellen.");
}

// At a height of 768 this frame's own proportions would ask for a width of 768 * 2560 / 1080,
// about 1820. The width stops at 1366 while the height stays 768.
TEST_F(Startup, WideFramesAreCappedAt1366) {
    bw::Director::instance().setFrameSize(bw::Size(2560, 1080));
    launch();
    EXPECT_EQ(bw::Director::instance().getDesignResolutionSize().width, 1366);
    EXPECT_EQ(bw::Director::instance().getDesignResolutionSize().height, 768);
}

TEST_F(Startup, ALanguageChangeRebuildsTheSearchPaths) {
    launch();
    ASSERT_TRUE(package.selectLanguage("de"));
    const auto german = bw::FileUtils::instance().searchPaths();
    EXPECT_EQ(german, app->searchPathsFor("de"));
    EXPECT_TRUE(hasPath(german, "/de/"));
    ASSERT_TRUE(package.selectLanguage("en"));
    EXPECT_FALSE(hasPath(bw::FileUtils::instance().searchPaths(), "/de/"));
}

// These delegates are not launched; the paths are computed from the roots alone. "/pkg" gains a
// closing slash while "/gen/" keeps its own. The roots alternate within the mobile, language and
// plain entries, so the mobile folder of the second root still comes before the language folder of
// the first.
TEST_F(Startup, SearchPathsTakeEachEntryUnderEveryRootInTurn) {
    AppDelegate delegate({"/pkg", "/gen/"});
    EXPECT_EQ(delegate.searchPathsFor("de"),
              (std::vector<std::string>{"/pkg/mobile/", "/gen/mobile/", "/pkg/de/", "/gen/de/", "/pkg/", "/gen/"}));
    // An empty second root adds nothing: three paths instead of six, with no bare "/" or
    // "/mobile/" among them.
    AppDelegate packageOnly({"/pkg", ""});
    EXPECT_EQ(packageOnly.searchPathsFor("en"), (std::vector<std::string>{"/pkg/mobile/", "/pkg/en/", "/pkg/"}));
}

TEST_F(Startup, BackgroundStopsFramesAndPausesSoundAndMusicUntilForeground) {
    launch();
    ASSERT_TRUE(audio->isMusicPlaying()) << "the title plays the map music";
    const int effect = AudioEngine::shared().playEffect("##sound_build##", true);
    ASSERT_GT(effect, 0);
    const unsigned before = bw::Director::instance().getTotalFrames();

    app->enterBackground();
    app->enterBackground();  // a minimised window that also lost focus: one transition
    driver.frames(5);
    EXPECT_EQ(bw::Director::instance().getTotalFrames(), before);
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_EQ(audio->getEffectState(effect), bw::EffectState::Paused);
    // One notice for two calls: the repeated call is swallowed, so the one enterForeground() below
    // is enough to resume.
    EXPECT_EQ(lifecycle, std::vector<bool>{false});

    app->enterForeground();
    driver.frames(1);
    EXPECT_GT(bw::Director::instance().getTotalFrames(), before);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->getEffectState(effect), bw::EffectState::Playing);
    EXPECT_EQ(lifecycle, (std::vector<bool>{false, true}));
}

// The defaults passed to get() are the opposite of the expected values, so a switch that was never
// written would fail the check instead of passing by default.
TEST_F(Startup, AudioSwitchesAreKeptInTheStore) {
    launch();
    AudioEngine::shared().soundEnabled(false);
    AudioEngine::shared().musicEnabled(false);
    EXPECT_FALSE(UserData::shared().get<bool>("sound_enabled", true));
    EXPECT_FALSE(UserData::shared().get<bool>("music_enabled", true));
    EXPECT_FALSE(AudioEngine::shared().isSoundEnabled());
    AudioEngine::shared().musicEnabled(true);
    EXPECT_TRUE(AudioEngine::shared().isMusicEnabled());
    EXPECT_TRUE(UserData::shared().get<bool>("music_enabled", false));
}

// view.switches keeps the whole history: the start adds true and the switch adds false. After the
// store restarts the default is true, so the false has to be a stored value.
TEST_F(Startup, FullScreenSwitchesAtOnceAndIsSaved) {
    launch();
    ASSERT_EQ(view.switches, std::vector<bool>{true}) << "full screen by default";
    app->switchScreenMode(nullptr);
    EXPECT_EQ(view.switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(xmlLoader::macros::get("fullscreen"), "off");
    package.restartStore();
    EXPECT_FALSE(UserData::shared().get<bool>("use_fullscreen", true));
}

TEST_F(Startup, TheScreensReportsAndFullScreenButtonReachTheServices) {
    launch();
    // Drops what the start itself may have sent, so that the count of one and events[0] concern
    // the quest award.
    events.clear();
    statisticQuestAward("firstwin", 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].get("event"), "quest_award");
    EXPECT_EQ(events[0].get("quest_complited_onlevel"), "2");
    EXPECT_TRUE(events[0].isExist("total_stars")) << "the standard trio";
    view.switches.clear();
    screenHooks().toggleFullscreen(nullptr);
    EXPECT_EQ(view.switches, std::vector<bool>{false});
}

TEST_F(Startup, AGamesServiceConnectionIsRememberedForTheNextStart) {
    launch();
    EXPECT_FALSE(PlayServises::isConnected());
    PlayServises::onConnected();
    EXPECT_TRUE(PlayServises::isConnected());
    package.restartStore();
    // The key is matched letter for letter, spelling included; changing it would also lose the
    // value in existing saves.
    EXPECT_TRUE(UserData::shared().get<bool>("playServesesIsWasConnected", false));
}

// A package of its own: just what the case needs, and nothing of the shipped one.
class BrokenPackage : public StartedGame {
protected:
    // Runs configurePath() and no further start-up step, so a test can call the step it is about
    // and look at its effect alone. The delegate goes into app, where TearDown() destroys it
    // before the temporary folder goes.
    AppDelegate& startOn(const TempDir& folder) {
        app = std::make_unique<AppDelegate>(AppDelegate::Roots{folder.path(), ""});
        app->configurePath();
        return *app;
    }
    TempDir folder;
};

TEST_F(BrokenPackage, WithoutSoundsFileTheFixedMacrosStandAndOneLineSaysSo) {
    // The macros outlive a test, so without this the values below could be left over from an
    // earlier launch.
    xmlLoader::macros::clear();
    startOn(folder);
    log.clear();
    app->loadXmlValues();
    EXPECT_EQ(log.count("[ini/sounds.xml]"), 1u);
    EXPECT_EQ(xmlLoader::macros::get("sound_dir"), "audio/sound/");
    EXPECT_EQ(xmlLoader::macros::get("music_ext"), ".ogg");
    EXPECT_EQ(xmlLoader::macros::get("fullscreen"), "on");
}

// The second name proves that the file was read: without it the fixed sound_dir could pass simply
// because the file was never found.
TEST_F(BrokenPackage, TheSoundsFileCannotOverrideTheFixedFolders) {
    folder.write("ini/sounds.xml",
                 "<sounds><s name=\"sound_dir\" value=\"elsewhere/\"/><s name=\"own\" value=\"mine\"/></sounds>");
    startOn(folder);
    app->loadXmlValues();
    EXPECT_EQ(xmlLoader::macros::get("sound_dir"), "audio/sound/");
    EXPECT_EQ(xmlLoader::macros::get("own"), "mine");
}

TEST_F(BrokenPackage, ABrokenTitleStillGivesARunningSceneAndALogLine) {
    folder.write("ini/titlescene/layer_short.xml", "<titlelayer type=\"layerext\"><children>");
    startOn(folder);
    log.clear();
    app->startScene();
    driver.frames(2);
    SmartScene* scene = runningSmartScene();
    ASSERT_NE(scene, nullptr);
    // The scene runs on without a main layer, so code that takes the running scene's main layer
    // has to allow for null.
    EXPECT_EQ(scene->getMainLayer(), nullptr);
    EXPECT_TRUE(log.contains("TitleLayer: cannot read the title description [ini/titlescene/layer_short.xml]"));
}

}  // namespace
