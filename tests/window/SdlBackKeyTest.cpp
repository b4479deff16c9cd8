// The desktop window's back key: Escape and the right mouse button both reach the game as
// the back key, once per release; the left button stays a finger. Runs on SDL's dummy
// video driver, so it needs no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine_sdl/SdlWindow.h"
#include "DummyWindow.h"

namespace {

// SDL_Event is a union whose members all begin with the type, so both assignments write the same
// field. The point (100, 100) lies inside the 320 x 180 test window.
SDL_Event mouseButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 100;
    e.button.y = 100;
    return e;
}

// Only the key symbol is filled in; the scancode and modifiers stay zero.
SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    return e;
}

// One input sequence with the number of back key releases and of touch beginnings it must produce.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    int backs;
    int fingers;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SdlBackKey : public ::testing::TestWithParam<Case> {};

TEST_P(SdlBackKey, IsHeardOncePerRelease) {
    auto& director = bw::Director::instance();
    bw::SdlWindow window;
    // dummyWindow() resets the director while the argument is evaluated, so the scene and the
    // listeners have to be added after this line. The 0.05 s limit lets run() return without a
    // quit event.
    ASSERT_TRUE(window.open(windowtest::dummyWindow(0.05f)));
    windowtest::runEmptyScene();

    int backs = 0, fingers = 0;
    auto keys = bw::EventListenerKeyboard::create();
    // The comparison adds 1 for the back key and 0 for another key.
    keys->onKeyReleased = [&](bw::KeyCode code, bw::Event*) { backs += code == bw::KeyCode::Back; };
    auto touches = bw::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [&](const std::vector<bw::Touch*>& ts, bw::Event*) { fingers += int(ts.size()); };
    director.getEventDispatcher().addEventListenerWithFixedPriority(keys.get(), 1);
    director.getEventDispatcher().addEventListenerWithFixedPriority(touches.get(), 1);

    // The whole sequence is queued before the loop starts. SDL_PushEvent returns 1 when the event
    // was queued, 0 when a filter dropped it and a negative value on error.
    for (SDL_Event e : GetParam().events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    window.run();
    EXPECT_EQ(backs, GetParam().backs);
    EXPECT_EQ(fingers, GetParam().fingers);
    director.reset();
}

// The press and release of the right button must add up to one back, not two. The name of each
// case becomes a test name suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SdlBackKey,
    ::testing::Values(
        Case{"RightButton", {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)}, 1, 0},
        Case{"Escape", {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE)}, 1, 0},
        Case{"LeftButtonIsAFinger", {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)}, 0, 1},
        Case{"MiddleButtonIsNothing", {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
