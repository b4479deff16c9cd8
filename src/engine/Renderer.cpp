#include "engine/Renderer.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace bw {

void Renderer::beginFrame() {
    _commands.clear();
    _places.clear();
    _clips.clear();
    _currentClip = -1;
    _globalZ = 0;
    _needsSort = false;
}

void Renderer::endFrame() {
    if (_currentClip >= 0) {
        // A node pushed without popping: close the clips so the next frame starts clean.
        log("Renderer: unbalanced clip push at the end of a frame");
        _currentClip = -1;
    }
    // Quads in visiting order, no clips: the queue is the list already.
    if (_needsSort || !_clips.empty()) flatten();
    execute(_commands);
}

void Renderer::render(Node& root) {
    beginFrame();
    root.visit(*this, AffineTransform::identity());
    endFrame();
}

QuadCommand& Renderer::emplaceQuad() {
    // Only a step down in global z needs the sort; visiting order is already right otherwise.
    if (!_places.empty() && _globalZ < _places.back().z) _needsSort = true;
    _places.push_back({_globalZ, _currentClip});
    QuadCommand& quad = _commands.emplace_back().quad;
    quad.globalZ = _globalZ;
    return quad;
}

void Renderer::addQuad(const QuadCommand& quad) {
    QuadCommand& queued = emplaceQuad();
    const float z = queued.globalZ;
    queued = quad;
    queued.globalZ = z;
}

void Renderer::pushClip(const Rect& worldRect) {
    Rect r = worldRect;
    if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
    if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
    if (_currentClip >= 0) r = _clips[static_cast<size_t>(_currentClip)].rect.intersection(r);
    _clips.push_back({r, _currentClip});
    _currentClip = static_cast<int>(_clips.size()) - 1;
}

void Renderer::popClip() {
    if (_currentClip < 0) {
        log("Renderer: clip pop without a push ignored");
        return;
    }
    _currentClip = _clips[static_cast<size_t>(_currentClip)].parent;
}

Rect Renderer::currentClip() const {
    return _currentClip >= 0 ? _clips[static_cast<size_t>(_currentClip)].rect : Rect();
}

bool Renderer::previousOrderHolds() const {
    if (!_orderSorted || _order.size() != _places.size()) return false;
    // (global z, visiting index) orders the quads totally, so an order under which the keys
    // ascend is the sorted order itself; checking it is linear, sorting is not.
    for (size_t i = 1; i < _order.size(); ++i) {
        const uint32_t a = _order[i - 1], b = _order[i];
        const float za = _places[a].z, zb = _places[b].z;
        if (za > zb || (za == zb && a > b)) return false;
    }
    return true;
}

void Renderer::orderQuads() {
    const size_t n = _places.size();
    if (!_needsSort) {
        _order.resize(n);
        for (size_t i = 0; i < n; ++i) _order[i] = static_cast<uint32_t>(i);
        _orderSorted = false;
        return;
    }
    // Units keep their z from one frame to the next: usually last frame's order still holds.
    if (previousOrderHolds()) return;
    // Sort small keys, not the quads: (global z, visiting order) gives the stable order.
    _keys.resize(n);
    for (size_t i = 0; i < n; ++i) _keys[i] = {_places[i].z, static_cast<uint32_t>(i)};
    std::sort(_keys.begin(), _keys.end(),
              [](const SortKey& a, const SortKey& b) { return a.z != b.z ? a.z < b.z : a.index < b.index; });
    _order.resize(n);
    for (size_t i = 0; i < n; ++i) _order[i] = _keys[i].index;
    _orderSorted = true;
}

void Renderer::flatten() {
    _visited.swap(_commands);
    _commands.clear();
    _commands.reserve(_visited.size() + 8);
    orderQuads();
    // Open clips, outermost first; always a chain from the root of the clip tree.
    std::vector<int>& open = _openScratch;
    open.clear();
    auto popOne = [&] {
        open.pop_back();
        DrawCommand& c = _commands.emplace_back();
        c.type = DrawCommandType::PopClip;
        c.clipActive = !open.empty();
        if (c.clipActive) c.clip = _clips[static_cast<size_t>(open.back())].rect;
    };
    int current = -1;
    for (const uint32_t index : _order) {
        const int clip = _places[index].clip;
        if (clip != current) {
            _pathScratch.clear();
            for (int c = clip; c >= 0; c = _clips[static_cast<size_t>(c)].parent) _pathScratch.push_back(c);
            std::reverse(_pathScratch.begin(), _pathScratch.end());
            while (!open.empty() &&
                   (open.size() > _pathScratch.size() || open.back() != _pathScratch[open.size() - 1]))
                popOne();
            while (open.size() < _pathScratch.size()) {
                int c = _pathScratch[open.size()];
                open.push_back(c);
                DrawCommand& cmd = _commands.emplace_back();
                cmd.type = DrawCommandType::PushClip;
                cmd.clip = _clips[static_cast<size_t>(c)].rect;
                cmd.clipActive = true;
            }
            current = clip;
        }
        _commands.push_back(_visited[index]);
    }
    while (!open.empty()) popOne();
}

const std::vector<QuadCommand>& RecordingRenderer::quads() const {
    if (_quadsFrame != _frames || _frames == 0) {
        _quads.clear();
        for (const auto& c : commands())
            if (c.type == DrawCommandType::Quad) _quads.push_back(c.quad);
        _quadsFrame = _frames;
    }
    return _quads;
}

std::vector<QuadCommand> RecordingRenderer::quadsOf(const Node* node) const {
    std::vector<QuadCommand> out;
    if (!node) return out;
    for (const auto& c : commands())
        if (c.type == DrawCommandType::Quad && c.quad.nodeId == node->id()) out.push_back(c.quad);
    return out;
}

}  // namespace bw
