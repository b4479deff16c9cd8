#pragma once
// Backend-neutral drawing: visiting a tree fills a Renderer with draw commands, which a
// headless recorder keeps and a window backend executes.
//
// Order of the final list: effective global z (ascending), then visiting order (local z,
// then order of addition, as Node::visit walks). A node whose own global z is 0 draws at
// the effective global z of its parent, so a container's global z lifts its subtree.
//
// Clipping: pushClip/popClip bracket a subtree during the visit; every quad remembers the
// clip it was drawn under, and the final list carries the PushClip/PopClip commands that
// give each quad exactly that clip, even after sorting by global z.
#include <cstdint>
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/Geometry.h"

namespace bw {

class Node;

class Renderer {
public:
    virtual ~Renderer() = default;

    // A frame: beginFrame, visit the tree, endFrame (which sorts, flattens and executes).
    void beginFrame();
    void endFrame();
    // beginFrame + root.visit + endFrame.
    void render(Node& root);

    // --- used by nodes while visiting -----------------------------------------------------
    // Queues a quad at the current global z and under the current clip.
    void addQuad(const QuadCommand& quad);
    // The same, filled in place: a default quad already at the current global z and clip.
    // The reference holds until the next quad is queued.
    QuadCommand& emplaceQuad();
    // Clip to `worldRect` intersected with the current clip (an empty rectangle when they do
    // not overlap: nothing inside is visible). Each push needs one popClip.
    void pushClip(const Rect& worldRect);
    void popClip();
    bool isClipping() const { return _currentClip >= 0; }
    // The clip in force (meaningful while isClipping()).
    Rect currentClip() const;
    float currentGlobalZ() const { return _globalZ; }

    // Sets the effective global z for a subtree while it lives (a 0 keeps the outer value).
    class GlobalZScope {
    public:
        GlobalZScope(Renderer& r, float z) : _r(r), _saved(r._globalZ) {
            if (z != 0) _r._globalZ = z;
        }
        ~GlobalZScope() { _r._globalZ = _saved; }
        GlobalZScope(const GlobalZScope&) = delete;
        GlobalZScope& operator=(const GlobalZScope&) = delete;

    private:
        Renderer& _r;
        float _saved;
    };

    // The list built by the last endFrame.
    const std::vector<DrawCommand>& commands() const { return _commands; }

protected:
    // Runs the finished list of a frame (a window backend draws it).
    virtual void execute(const std::vector<DrawCommand>& commands) = 0;

private:
    struct ClipEntry {
        Rect rect;   // effective (intersected) rectangle
        int parent;  // enclosing clip, -1 for none
    };
    // Beside each queued quad: what the final order and clips are decided by.
    struct QuadPlace {
        float z;
        int clip;
    };
    struct SortKey {
        float z;
        uint32_t index;
    };
    // Fills _order with the drawing order of the queued quads (by global z, then visiting order).
    void orderQuads();
    // Whether last frame's order still sorts this frame's quads.
    bool previousOrderHolds() const;
    void flatten();

    // Quads are queued straight into the final list; a frame with clips or a step down in
    // global z rebuilds it from the queued quads (moved to _visited).
    std::vector<DrawCommand> _commands;
    std::vector<DrawCommand> _visited;
    std::vector<QuadPlace> _places;
    std::vector<ClipEntry> _clips;
    std::vector<int> _pathScratch;
    std::vector<int> _openScratch;
    std::vector<SortKey> _keys;
    std::vector<uint32_t> _order;
    bool _orderSorted = false;  // _order is the sorted order of a frame (worth trying again)
    int _currentClip = -1;
    float _globalZ = 0;
    bool _needsSort = false;
};

// Headless backend: keeps the list of the last frame for tests and tools.
class RecordingRenderer : public Renderer {
public:
    unsigned frames() const { return _frames; }
    // Only the quads of the last frame, in drawing order (gathered on first use).
    const std::vector<QuadCommand>& quads() const;
    // Quads drawn by one node in the last frame.
    std::vector<QuadCommand> quadsOf(const Node* node) const;

protected:
    void execute(const std::vector<DrawCommand>&) override {
        ++_frames;
        _quadsFrame = 0;
    }

private:
    unsigned _frames = 0;
    mutable unsigned _quadsFrame = 0;  // frame whose quads _quads holds (0: none)
    mutable std::vector<QuadCommand> _quads;
};

}  // namespace bw
