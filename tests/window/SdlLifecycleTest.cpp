// The desktop window as the application's view: minimising or leaving it sends the game
// to the background once, coming back brings it to the foreground once; full screen
// switches at once. Runs on SDL's dummy video driver, so it needs no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine_sdl/SdlWindow.h"
#include "DummyWindow.h"

namespace {

// Counts the callbacks and also stops and starts the director's animation, which is what makes
// isAnimating() a check on the last transition received.
class CountingApp : public bw::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        bw::Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        bw::Director::instance().startAnimation();
    }
    void applicationFullscreenKey() override { ++fullscreenKeys; }
    int backgrounds = 0, foregrounds = 0, fullscreenKeys = 0;
};

// Only the kind of window event is set; the window id and the data fields stay zero.
SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// The window events to queue, the transitions the application must count and whether the frame
// loop must be running at the end.
struct Case {
    const char* name;
    std::vector<Uint8> events;
    int backgrounds, foregrounds;
    bool animatingAfter;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// GoogleTest calls SetUp before the test body, so the director is already fresh when the body
// creates its application and window. TearDown runs after the body's locals are destroyed, so the
// director is reset with the window already gone.
class SdlLifecycle : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { options = windowtest::dummyWindow(0.1f); }
    void TearDown() override { bw::Director::instance().reset(); }
    bw::WindowOptions options;
};

TEST_P(SdlLifecycle, SendsEachTransitionOnce) {
    // Declared before the window, so it is destroyed after it and can still be called while the
    // window lives.
    CountingApp app;
    bw::SdlWindow window;
    ASSERT_TRUE(window.open(options));
    // Opening the window is enough to make it the application's view; no separate registration is
    // needed.
    EXPECT_EQ(bw::Application::getView(), &window);
    auto scene = bw::Scene::create();
    bw::Director::instance().runWithScene(scene.get());
    // Events are queued together and handled once run() starts, so a case tests how neighbouring
    // events combine.
    for (Uint8 which : GetParam().events) {
        SDL_Event e = windowEvent(which);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    window.run();  // ends after its seconds even while the frame loop is stopped
    EXPECT_EQ(app.backgrounds, GetParam().backgrounds);
    EXPECT_EQ(app.foregrounds, GetParam().foregrounds);
    EXPECT_EQ(bw::Director::instance().isAnimating(), GetParam().animatingAfter);
}

// LeftThenMinimised sends two events that both mean leaving, yet expects one background call.
// BackAgain likewise sends two signs of return for one foreground call. FocusWithoutLeaving gains
// focus without having lost it, so neither counter moves and the animation goes on.
INSTANTIATE_TEST_SUITE_P(
    Window, SdlLifecycle,
    ::testing::Values(Case{"Minimised", {SDL_WINDOWEVENT_MINIMIZED}, 1, 0, false},
                      Case{"LeftThenMinimised", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, 1, 0, false},
                      Case{"BackAgain",
                           {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, 1, 1,
                           true},
                      Case{"FocusWithoutLeaving", {SDL_WINDOWEVENT_FOCUS_GAINED}, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdlView, F11AsksTheApplicationToSwitchFullScreen) {
    const bw::WindowOptions options = windowtest::dummyWindow(0.05f);
    CountingApp app;
    bw::SdlWindow window;
    ASSERT_TRUE(window.open(options));
    windowtest::runEmptyScene();
    // F10 is the control: with two releases queued, a count of 1 shows that F11 alone is heard. No
    // press is sent, so the release by itself must trigger the call.
    for (SDL_Keycode code : {SDLK_F11, SDLK_F10}) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.type = SDL_KEYUP;
        e.key.keysym.sym = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    window.run();
    EXPECT_EQ(app.fullscreenKeys, 1);
    bw::Director::instance().reset();
}

TEST(SdlView, LeavesTheApplicationWhenClosed) {
    const bw::WindowOptions options = windowtest::dummyWindow();
    {
        // The inner scope destroys the window before the last check, which expects its destructor
        // to clear the view. The options carry no time limit, but run() is not called here.
        bw::SdlWindow window;
        ASSERT_TRUE(window.open(options));
        window.setTitle("Bulwarkia");
        window.setFullscreen(false);
        EXPECT_FALSE(window.isFullscreen());
        EXPECT_EQ(bw::Application::getView(), &window);
    }
    EXPECT_EQ(bw::Application::getView(), nullptr);
    bw::Director::instance().reset();
}

}  // namespace
