/*
 * Plays a screen by hand: input goes into the director's event dispatcher, fixed steps let the
 * scene react, and text, positions or a picture are then read back. The gestures are built from
 * touch events with a frame after each, and paths are looked up from the running scene. The
 * director is shared, so a second driver alive at the same time would reset the scene of the
 * first.
 */
#include "support/ScreenDriver.h"

#include <cmath>
#include <filesystem>

#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RasterRenderer.h"

#ifndef BW_TEST_PICTURES
// A relative path, so without a definition from the build the pictures land under the working
// directory.
#define BW_TEST_PICTURES "test-pictures"
#endif

namespace bw::testing {

namespace {

EventDispatcher& input() { return Director::instance().getEventDispatcher(); }

// Searches depth first, starting with the node itself: a label deep inside the first child wins
// over one that is directly the second child.
const Label* firstLabel(const Node& node) {
    if (auto* label = dynamic_cast<const Label*>(&node)) return label;
    for (const auto& child : node.getChildren())
        if (const Label* found = firstLabel(*child)) return found;
    return nullptr;
}

}  // namespace

// A step of zero or less becomes 1/60, because advance divides by it. The frame gets the design
// size, so the two sizes match.
ScreenDriver::ScreenDriver(Size design, float step) : _design(design), _step(step > 0 ? step : 1.0f / 60.0f) {
    Director& director = Director::instance();
    director.reset();
    director.setFrameSize(design);
    director.setDesignResolutionSize(design.width, design.height);
}

ScreenDriver::~ScreenDriver() { Director::instance().reset(); }

void ScreenDriver::run(Scene* scene) {
    Director::instance().runWithScene(scene);
    frames(1);
}

Scene* ScreenDriver::show(Node* node) {
    // This pointer holds the scene until the director runs it. The raw pointer returned owns
    // nothing and is good only while the scene is kept elsewhere.
    IntrusivePtr<Scene> wrapper = Scene::create();
    if (node) wrapper->addChild(node);
    run(wrapper.get());
    return wrapper.get();
}

Scene* ScreenDriver::scene() const { return Director::instance().getRunningScene(); }

void ScreenDriver::frames(int count) {
    for (int i = 0; i < count; ++i) Director::instance().step(_step);
}

void ScreenDriver::advance(float seconds) {
    // The small slack absorbs float error: half a second at 1/60 may come out just above 30 and
    // would otherwise round up to 31. Zero seconds still steps one frame.
    frames(std::max(1, static_cast<int>(std::ceil(seconds / _step - 1e-4f))));
}

void ScreenDriver::tap(const Vec2& point) {
    fingerDown(0, point);
    frames(1);
    fingerUp(0, point);
    frames(1);
}

bool ScreenDriver::tap(const std::string& path) {
    const Node* node = find(path);
    if (!node || !visible(path)) {
        logf("screen driver: nothing to tap at [%s]", path.c_str());
        return false;
    }
    // The tap goes to a point, not to the node, so true means that it was sent; another node lying
    // on top may take it.
    tap(centreOf(*node));
    return true;
}

void ScreenDriver::drag(const Vec2& from, const Vec2& to, int moves) {
    moves = std::max(moves, 1);
    fingerDown(0, from);
    frames(1);
    for (int i = 1; i <= moves; ++i) {
        // Counting from 1 makes the last t exactly 1, so the finger reaches the end point before
        // it lifts. From x 0 to 80 in 8 moves it stops at 10, 20 and so on.
        const float t = static_cast<float>(i) / moves;
        fingerMove(0, from + (to - from) * t);
        frames(1);
    }
    fingerUp(0, to);
    frames(1);
}

void ScreenDriver::pinch(const Vec2& centre, float startDistance, float endDistance, int moves) {
    moves = std::max(moves, 1);
    // Both fingers travel in one event and keep their ids. A distance of 100 around x 300 puts
    // them at 250 and 350.
    auto fingers = [&](float distance) {
        const Vec2 half(distance / 2, 0);
        return std::vector<TouchPoint>{{0, centre - half}, {1, centre + half}};
    };
    input().injectTouchesBegan(fingers(startDistance));
    frames(1);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / moves;
        input().injectTouchesMoved(fingers(startDistance + (endDistance - startDistance) * t));
        frames(1);
    }
    input().injectTouchesEnded(fingers(endDistance));
    frames(1);
}

void ScreenDriver::wheel(float notches, const Vec2& at) {
    input().injectWheel(notches, at);
    frames(1);
}

void ScreenDriver::back() {
    input().injectBackKey();
    frames(1);
}

void ScreenDriver::fingerDown(int id, const Vec2& point) { input().injectTouchesBegan({{id, point}}); }
void ScreenDriver::fingerMove(int id, const Vec2& point) { input().injectTouchesMoved({{id, point}}); }
void ScreenDriver::fingerUp(int id, const Vec2& point) { input().injectTouchesEnded({{id, point}}); }

Node* ScreenDriver::find(const std::string& path) const {
    Scene* running = scene();
    return running ? getNodeByPath(running, path) : nullptr;
}

std::string ScreenDriver::text(const std::string& path) const {
    const Node* node = find(path);
    const Label* label = node ? firstLabel(*node) : nullptr;
    return label ? label->getString() : std::string();
}

bool ScreenDriver::visible(const std::string& path) const {
    const Node* node = find(path);
    if (!node) return false;
    for (; node; node = node->getParent()) {
        // Visibility is tested before the scene check, so a hidden scene hides everything in it. A
        // chain that ends without meeting the running scene counts as not visible.
        if (!node->isVisible()) return false;
        if (node == scene()) return true;
    }
    return false;
}

Vec2 ScreenDriver::worldPosition(const std::string& path) const {
    const Node* node = find(path);
    // A missing node gives the origin, which looks like a real position, so check find first when
    // that matters.
    return node ? node->convertToWorldSpace(node->getAnchorPointInPoints()) : Vec2();
}

Vec2 ScreenDriver::centre(const std::string& path) const {
    const Node* node = find(path);
    return node ? centreOf(*node) : Vec2();
}

Vec2 ScreenDriver::centreOf(const Node& node) {
    const Size& size = node.getContentSize();
    return node.convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

std::string ScreenDriver::pictureFolder() {
    std::error_code ec;
    // The error code form does not throw. If the folder cannot be made, its name is still returned
    // and the failure shows when the picture is written.
    std::filesystem::create_directories(BW_TEST_PICTURES, ec);
    return BW_TEST_PICTURES;
}

std::string ScreenDriver::savePicture(const std::string& name, float scale) const {
    Scene* running = scene();
    if (!running) return {};
    // At the default scale 1366 x 768 becomes 683 x 384; the lower limit of one pixel covers tiny
    // scales.
    const int w = std::max(1, static_cast<int>(std::lround(_design.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(_design.height * scale)));
    RasterRenderer renderer(_design, w, h);
    // Draws without stepping, so taking a picture does not advance the screen's time.
    Director::instance().drawScene(renderer);
    const std::string path = pictureFolder() + "/" + name + ".png";
    return renderer.savePng(path) ? path : std::string();
}

}  // namespace bw::testing
