#pragma once
// Runs a screen headless at a fixed step for tests: input at design coordinates or at the
// centre of a node found by path ("menu/play"), reading what the screen shows, and a
// picture of the frame kept in the build tree.
//
// The driver owns the director while it lives: it resets it on creation and on
// destruction, so each test starts from no scene, no timers and no listeners.
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace bw::testing {

class ScreenDriver {
public:
    // `design` is the design resolution the screen is laid out for; `step` the frame time.
    explicit ScreenDriver(Size design = Size(1366, 768), float step = 1.0f / 60.0f);
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    // --- running -------------------------------------------------------------------------
    // Makes `scene` the running scene and steps once so it has entered.
    void run(Scene* scene);
    // Wraps a layer or any node in a fresh scene and runs that.
    Scene* show(Node* node);
    Scene* scene() const;
    void frames(int count = 1);
    // Steps whole frames until at least `seconds` have passed.
    void advance(float seconds);
    float step() const { return _step; }

    // --- input (design coordinates, y up) ----------------------------------------------------
    // Down and up at one point, one frame after each.
    void tap(const Vec2& point);
    // At the centre of the node at `path` from the running scene; false (and no input)
    // when there is no such node or it is hidden.
    bool tap(const std::string& path);
    // One finger from `from` to `to` in `moves` equal moves, a frame after each event.
    void drag(const Vec2& from, const Vec2& to, int moves = 8);
    // Two fingers around `centre`, horizontally apart, from `startDistance` to
    // `endDistance` in `moves` moves; both lift at the end.
    void pinch(const Vec2& centre, float startDistance, float endDistance, int moves = 8);
    void wheel(float notches, const Vec2& at);
    void back();
    // Single fingers, for gestures the helpers above do not cover (lifting one finger of a
    // pinch). No frame is stepped.
    void fingerDown(int id, const Vec2& point);
    void fingerMove(int id, const Vec2& point);
    void fingerUp(int id, const Vec2& point);

    // --- reading ---------------------------------------------------------------------------
    // The node at `path` from the running scene, or null.
    Node* find(const std::string& path) const;
    // A label's text, or the text of the first label inside the node (a button's caption);
    // "" when there is none or no node.
    std::string text(const std::string& path) const;
    // Visible with every ancestor, and in the running scene.
    bool visible(const std::string& path) const;
    // The node's position (anchor point) and the centre of its box, in world coordinates.
    Vec2 worldPosition(const std::string& path) const;
    Vec2 centre(const std::string& path) const;
    static Vec2 centreOf(const Node& node);

    // --- pictures --------------------------------------------------------------------------
    // Renders the running scene at the design size times `scale` and writes a PNG under the
    // build tree's picture folder; returns the written path, "" on failure.
    std::string savePicture(const std::string& name, float scale = 0.5f) const;
    // The folder pictures go to (created when missing).
    static std::string pictureFolder();

private:
    Size _design;
    float _step;
};

}  // namespace bw::testing
