// The splash plays the numbered pictures it finds, four seconds each, then hands over.
#include <filesystem>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/ImageWriter.h"
#include "scenes/SplashScene.h"
#include "storage/TempDir.h"

namespace {

class SplashSceneTest : public SceneTest {
protected:
    // Pictures 1 and 2, and a 4 that is never reached past the missing 3.
    void SetUp() override {
        SceneTest::SetUp();
        std::filesystem::create_directories(folder());
        for (int i : {1, 2, 4}) bw::writeJpg(folder() + "/splash" + std::to_string(i) + ".jpg", 4, 4, std::vector<uint8_t>(48, 200));
    }
    std::string folder() const { return dir.path() + "splash"; }
    TempDir dir;
};

TEST_F(SplashSceneTest, PlaysEachPictureUpToTheFirstGapThenCallsBack) {
    int finished = 0;
    auto splash = bw::make_intrusive<SplashScene>();
    ASSERT_TRUE(splash->init(folder(), [&] { ++finished; }));
    EXPECT_EQ(splash->framesLeft(), 2u);
    bw::Director::instance().runWithScene(splash.get());
    step(0);
    step(0.5f, 7);  // 3.5 s: the first picture is fading out
    EXPECT_EQ(splash->framesLeft(), 2u);
    step(0.5f, 2);
    EXPECT_EQ(splash->framesLeft(), 1u);
    EXPECT_EQ(finished, 0);
    step(0.5f, 8);
    EXPECT_EQ(finished, 1);
    step(0.5f, 8);
    EXPECT_EQ(finished, 1);
}

TEST_F(SplashSceneTest, FailsWithoutACallbackOrWithoutPictures) {
    EXPECT_FALSE(bw::make_intrusive<SplashScene>()->init(folder(), nullptr));
    EXPECT_FALSE(bw::make_intrusive<SplashScene>()->init(dir.path() + "nothing", [] {}));
}

}  // namespace
