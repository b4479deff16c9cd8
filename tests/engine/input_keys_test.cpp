// The back key, the mouse wheel, layer key handling and the mapping of device-frame
// points to design coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "input_test_support.h"

namespace bw::testing {
namespace {

using Events = std::vector<std::string>;
using KeysAndWheel = InputTest;

// The callbacks refer to the caller's event list, which must outlive the listener's use, but hold
// their own copy of the name, because the argument may be a temporary that ends with this call.
IntrusivePtr<EventListenerKeyboard> keyLogger(std::vector<std::string>& events, const std::string& name) {
    auto l = EventListenerKeyboard::create();
    l->onKeyPressed = [&events, name](KeyCode k, Event*) {
        events.push_back(name + " pressed " + std::to_string(static_cast<int>(k)));
    };
    l->onKeyReleased = [&events, name](KeyCode k, Event*) {
        events.push_back(name + " released " + std::to_string(static_cast<int>(k)));
    };
    return l;
}

// One injected key makes two full rounds: the press goes to all three listeners before the first
// release is sent. Within a round "b" comes before "a", as its node was added later, and the fixed
// priority 1 follows the scene graph.
TEST_F(KeysAndWheel, EveryActiveKeyboardListenerGetsTheBackKey) {
    auto a = keyLogger(events, "a");
    auto b = keyLogger(events, "b");
    auto fixed = keyLogger(events, "fixed");
    dispatcher().addEventListenerWithSceneGraphPriority(a.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(b.get(), addNode());
    dispatcher().addEventListenerWithFixedPriority(fixed.get(), 1);

    dispatcher().injectBackKey();

    // Built from the enum in the way keyLogger() does it, so the test does not depend on the
    // number behind the key.
    const std::string back = std::to_string(static_cast<int>(KeyCode::Back));
    EXPECT_EQ(events, (Events{"b pressed " + back, "a pressed " + back, "fixed pressed " + back,
                              "b released " + back, "a released " + back, "fixed released " + back}));
}

// A layer that closes itself on the back key, like a dialog.
class Dialog : public Layer {
public:
    // The keyboard is switched on before the layer is in any scene, so the setting has to be kept
    // until the layer enters one.
    explicit Dialog(std::vector<std::string>& events) : _events(events) { setKeyboardEnabled(true); }
    void onKeyReleased(KeyCode key, Event*) override {
        if (key != KeyCode::Back) return;
        _events.push_back("dialog closes");
        // Comes last because the removal may drop the last reference to the dialog; no member is
        // used after it.
        removeFromParent();
    }

private:
    std::vector<std::string>& _events;
};

// Four back keys give two lines, from the second and the fourth. The clean-up on removal must end
// the listening without losing the keyboard setting, or the last key would go unheard. The local
// pointer keeps the dialog alive between its two stays in the scene.
TEST_F(KeysAndWheel, LayerHearsKeysOnlyWhileRunningAndAfterBeingAddedAgain) {
    auto dialog = make_intrusive<Dialog>(events);
    dispatcher().injectBackKey();  // not in the scene yet
    scene->addChild(dialog.get());
    dispatcher().injectBackKey();  // closes: removed with clean-up
    dispatcher().injectBackKey();  // gone
    scene->addChild(dialog.get());
    dispatcher().injectBackKey();  // back again, and its key handling with it

    EXPECT_EQ(events, (Events{"dialog closes", "dialog closes"}));
}

TEST_F(KeysAndWheel, LayerWithKeyboardSwitchedOffHearsNothing) {
    auto dialog = make_intrusive<Dialog>(events);
    scene->addChild(dialog.get());
    // Switched off while the layer is already in the running scene, so the change has to take
    // effect at once and not at the next enter.
    dialog->setKeyboardEnabled(false);
    dispatcher().injectBackKey();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(dialog->isKeyboardEnabled());
}

// injectWheel() takes design coordinates and passes them on unchanged. injectFrameWheel() takes a
// frame point, whose y counts down from the top, while design y counts up from the bottom: (0, 0)
// becomes (0, 768).
TEST_F(KeysAndWheel, WheelCarriesAmountAndLocation) {
    std::vector<std::pair<float, Vec2>> seen;
    auto l = EventListenerMouse::create();
    l->onMouseScroll = [&seen](EventMouse* e) { seen.emplace_back(e->getWheelAmount(), e->getLocation()); };
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), addNode());

    dispatcher().injectWheel(-2, {100, 200});
    dispatcher().injectFrameWheel(1, {0, 0});  // top-left pixel of an equal-sized frame

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, -2);
    EXPECT_EQ(seen[0].second, Vec2(100, 200));
    EXPECT_EQ(seen[1].first, 1);
    EXPECT_EQ(seen[1].second, Vec2(0, 768));
}

// A NaN amount must reach no listener and must leave a line in the log.
TEST_F(KeysAndWheel, WheelAmountThatIsNotANumberIsLoggedAndDropped) {
    bool heard = false;
    auto l = EventListenerMouse::create();
    l->onMouseScroll = [&heard](EventMouse*) { heard = true; };
    dispatcher().addEventListenerWithFixedPriority(l.get(), 1);
    LogCapture log;
    dispatcher().injectWheel(std::nanf(""), {0, 0});
    EXPECT_FALSE(heard);
    EXPECT_TRUE(log.contains("mouse wheel [nan]"));
}

// --- frame to design ------------------------------------------------------------------------------

struct FrameCase {
    // framePoint is measured from the top left of the frame and design from the bottom left of the
    // picture, so y is turned over in each case.
    const char* title;
    Size frame;
    Vec2 framePoint;
    Vec2 design;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.title; }

class FrameMapping : public InputTest, public ::testing::WithParamInterface<FrameCase> {};

// Take the quarter point in a 512 x 768 frame. The scale is the smaller of 512/1024 and 768/768,
// so 0.5, and the picture is 384 high with bars of 192. x is 128 / 0.5 = 256. y is (288 - 192) /
// 0.5 = 192 from the top, so 768 - 192 = 576. Points on a bar are not clamped, which gives the x
// of -256.
TEST_P(FrameMapping, InjectedFrameTouchArrivesInDesignCoordinates) {
    Director::instance().setFrameSize(GetParam().frame);
    // No case expects this value, so a touch that does not arrive fails the checks below.
    Vec2 seen{-1, -1};
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&seen](Touch* t, Event*) {
        seen = t->getLocation();
        // The location at the beginning is all that is needed, so the finger is not claimed.
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(l.get(), 1);

    dispatcher().injectFrameTouches(TouchPhase::Began, {{1, GetParam().framePoint}});

    EXPECT_NEAR(seen.x, GetParam().design.x, 1e-3) << GetParam().title;
    EXPECT_NEAR(seen.y, GetParam().design.y, 1e-3) << GetParam().title;
}

// Design 1024 x 768 throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameMapping,
    ::testing::Values(
        FrameCase{"equal frame, top left", {1024, 768}, {0, 0}, {0, 768}},
        FrameCase{"equal frame, bottom right", {1024, 768}, {1024, 768}, {1024, 0}},
        FrameCase{"double frame, centre", {2048, 1536}, {1024, 768}, {512, 384}},
        // 2048 x 768: scale 1, bars of 512 left and right.
        FrameCase{"wide frame, left edge of the picture", {2048, 768}, {512, 0}, {0, 768}},
        FrameCase{"wide frame, on the left bar", {2048, 768}, {256, 384}, {-256, 384}},
        // 1024 x 1536: scale 1, bars of 384 above and below.
        FrameCase{"tall frame, top edge of the picture", {1024, 1536}, {0, 384}, {0, 768}},
        FrameCase{"tall frame, bottom edge of the picture", {1024, 1536}, {1024, 1152}, {1024, 0}},
        // 512 x 768: scale 0.5, bars of 192 above and below.
        FrameCase{"small tall frame, centre", {512, 768}, {256, 384}, {512, 384}},
        FrameCase{"small tall frame, quarter point", {512, 768}, {128, 192 + 96}, {256, 576}}));

}  // namespace
}  // namespace bw::testing
