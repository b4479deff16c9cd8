// The title screen as shipped: it waits for its appearance, loads behind its bar, then
// pushes the map once, whether the loader or a profile button gets there first.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "scenes/xmlLoader.h"
#include "progression/MapScene.h"
#include "progression/TitleLayer.h"
#include "scenes/LayerLoader.h"
#include "scenes/SmartScene.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

namespace {

// Runs a TitleLayer inside a SmartScene, one driver step at a time, on the shipped package and
// checks what the director is showing. The completion counter tells the tests where the title
// stands: 0 while it appears, 1 once loading has begun, 2 once the loader has called back. start()
// has to come before untilLoaded(), which reads the title that start() stored. The German test
// stands outside the fixture because it needs a package opened in another language.
class TitleScreen : public ::testing::Test {
protected:
    // Set before the test body runs, so the macro is already in place when start() creates the
    // layer.
    void SetUp() override { package.setMacro("common_atlas", "images/images.plist"); }

    // Null when the layer cannot be created, so ASSERT_TRUE(start()) ends a test before it touches
    // the title. The raw pointer is only for checking: the members hold the references.
    TitleLayer* start() {
        title = TitleLayer::create();
        if (!title) return nullptr;
        scene = SmartScene::create(title.get());
        driver.run(scene.get());
        return title.get();
    }
    // Looks at the running scene only. A second map underneath would go unnoticed, which is why
    // the tests also compare the stack size.
    bool mapShown() const { return dynamic_cast<MapScene*>(bw::Director::instance().getRunningScene()) != nullptr; }
    // Steps until the loader has called back (a few seconds at most).
    bool untilLoaded() {
        // The cap turns a loader that never finishes into a false result instead of an endless
        // loop.
        for (int i = 0; i < 600 && title->getCompletions() < 2; ++i) driver.frames(1);
        return title->getCompletions() >= 2;
    }

    // Members are destroyed in reverse order, so the scene and the title drop their references
    // before the driver and the package go away.
    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
    IntrusivePtr<TitleLayer> title;
    IntrusivePtr<SmartScene> scene;
};

TEST_F(TitleScreen, LoadsBehindItsBarAfterTheAppearanceThenPushesTheMapOnce) {
    ASSERT_TRUE(start());
    EXPECT_EQ(TitleLayer::descriptionPath(), "ini/titlescene/layer_short.xml");
    EXPECT_FALSE(title->getTextures().empty());
    driver.advance(0.5f);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kLoaderTag), nullptr) << "still appearing";
    EXPECT_EQ(title->getCompletions(), 0);
    // Stops at the very first completion. A longer step could run past the end of loading, and the
    // bar checked below would already be gone.
    for (int i = 0; i < 60 && title->getCompletions() == 0; ++i) driver.frames(1);
    ASSERT_EQ(title->getCompletions(), 1) << "loading began, nothing has arrived yet";
    auto* loader = dynamic_cast<LayerLoader*>(title->getChildByTag(TitleLayer::kLoaderTag));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getName(), "loading");
    EXPECT_FLOAT_EQ(loader->getPosition().y, 0.42f * 768) << "placed at loadbar_pos";
    driver.savePicture("title_en");

    ASSERT_TRUE(untilLoaded());
    EXPECT_EQ(title->getChildByTag(TitleLayer::kLoaderTag), nullptr) << "the bar goes once loaded";
    EXPECT_FALSE(mapShown()) << "the disappearance plays first";
    driver.advance(0.6f);
    EXPECT_TRUE(mapShown());
    // Leaves time for a second push to show itself. The expected size of 2 is the title plus one
    // map.
    driver.advance(2.0f);
    EXPECT_EQ(bw::Director::instance().getSceneStackSize(), 2u) << "the title stays below one map";
}

TEST_F(TitleScreen, AProfileButtonAndTheLoaderTogetherPushOneMap) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(untilLoaded());  // the loader's own push is under way now
    // Nothing advances the clock between the loader's callback and this tap, so the delayed push
    // is still pending when the button makes its own.
    ASSERT_TRUE(driver.tap("title/menu/play"));
    ASSERT_TRUE(mapShown());
    EXPECT_TRUE(UserData::shared().get<bool>("activated", false));
    // Back at the title the delayed push resumes: it must not bring a second map.
    bw::Director::instance().popScene();
    driver.advance(2.0f);
    EXPECT_EQ(bw::Director::instance().getRunningScene(), scene.get());
    EXPECT_EQ(bw::Director::instance().getSceneStackSize(), 1u);
    // The button takes the player there again.
    ASSERT_TRUE(driver.tap("title/menu/play"));
    EXPECT_TRUE(mapShown());
    // Dropping the pending push must not block later ones: the stack grows from 1 back to 2.
    EXPECT_EQ(bw::Director::instance().getSceneStackSize(), 2u);
}

TEST_F(TitleScreen, NothingToLoadStillReachesTheMap) {
    TempDir own;
    own.write("ini/titlescene/layer_short.xml",
              "<titlelayer type=\"layerext\"><resources><textures/><atlases/></resources></titlelayer>");
    // The folder has to be searched ahead of the package, or the shipped description of the same
    // name would be read instead of this one.
    bw::FileUtils::instance().addSearchPath(own.path(), true);
    ASSERT_TRUE(start());
    // Also proves that the small description was the one read, since the shipped one does list
    // textures.
    EXPECT_TRUE(title->getTextures().empty());
    driver.advance(2.2f);  // 1 s appearance, an empty load, 1 s disappearance
    EXPECT_TRUE(mapShown());
}

TEST_F(TitleScreen, AProfileIsChosenForGoodAndMarkedUsed) {
    ASSERT_TRUE(start());
    title->setProfile("profile1");
    EXPECT_EQ(UserData::shared().getProfile(), "profile1");
    EXPECT_EQ(UserData::shared().commondata_get_str("current"), "profile1");
    EXPECT_TRUE(UserData::shared().get<bool>("activated", false));
    // The flag is kept per profile: after the switch the same key falls back to the default,
    // false.
    UserData::shared().setProfile("");
    EXPECT_FALSE(UserData::shared().get<bool>("activated", false)) << "only the chosen profile";
}

TEST_F(TitleScreen, ProfileMacrosSumEachProfilesStarsAndLeaveTheStoreOnTheLast) {
    ASSERT_TRUE(start());
    UserData& user = UserData::shared();
    user.setProfile("profile1");
    // Two levels with 3 and 2 stars must add up to 5 for profile1, while the single star stored
    // after the next switch must not leak into that sum.
    user.level_setScoresByIndex(0, 0, 3);
    user.level_setScoresByIndex(1, 1, 2);
    user.write("activated", true);
    user.setProfile("");
    user.level_setScoresByIndex(0, 0, 1);
    // Switches the store from profile to profile to read each one's stars, so the current profile
    // is a different one afterwards. Code that needs a particular profile has to select it again
    // after this call.
    title->prepairProfiles();
    EXPECT_EQ(xmlLoader::macros::get("profile1_stars_obtained"), "5");
    EXPECT_EQ(xmlLoader::macros::get("profile1_activated"), "yes");
    EXPECT_EQ(xmlLoader::macros::get("_stars_obtained"), "1");
    EXPECT_EQ(xmlLoader::macros::get("profile2_stars_obtained"), "0");
    EXPECT_EQ(xmlLoader::macros::get("profile2_activated"), "no");
    // The total does not depend on who plays, so a profile with no stars shows the same one. The
    // next check rules out both being equal merely because they are zero.
    EXPECT_EQ(xmlLoader::macros::get("profile2_stars_total"), xmlLoader::macros::get("profile1_stars_total"));
    EXPECT_NE(xmlLoader::macros::get("profile1_stars_total"), "0");
    EXPECT_EQ(user.getProfile(), "profile2");
    // Macros are read through a static call and so outlive the title. These nine, three prefixes
    // by three suffixes, are blanked so that the sums do not reach a later test.
    for (const char* p : {"", "profile1", "profile2"})
        for (const char* m : {"_stars_obtained", "_stars_total", "_activated"}) package.setMacro(std::string(p) + m, "");
}

TEST(TitleScreenInGerman, TakesTheGermanCopyAndItsTexts) {
    // Comes before everything else because the description path checked below follows the
    // package's language.
    bw::testing::ShippedPackage package("de");
    bw::testing::ScreenDriver driver;
    EXPECT_EQ(TitleLayer::descriptionPath(), "ini/titlescene/de/layer_short.xml");
    IntrusivePtr<TitleLayer> title = TitleLayer::create();
    ASSERT_TRUE(title);
    IntrusivePtr<SmartScene> scene = SmartScene::create(title.get());
    driver.run(scene.get());
    EXPECT_EQ(driver.text("title/banner/subtitle"), "Haltet die Straßen! Baut, verbessert, übersteht die Wellen.");
    // The caption is checked only where the button's picture can be found; the banner text above
    // is checked either way.
    if (bw::FileUtils::instance().isFileExist("images/button_green.png")) {
        EXPECT_EQ(driver.text("title/menu/play"), "Spielen");
    }
    driver.advance(1.0f);
    driver.savePicture("title_de");
}

}  // namespace
