#include "engine/Renderer.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace bw {

void Renderer::beginFrame() {
    _pending.clear();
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
    flatten();
    execute(_commands);
}

void Renderer::render(Node& root) {
    beginFrame();
    root.visit(*this, AffineTransform::identity());
    endFrame();
}

void Renderer::addQuad(const QuadCommand& quad) {
    // Only a step down in global z needs the sort; visiting order is already right otherwise.
    if (!_pending.empty() && _globalZ < _pending.back().quad.globalZ) _needsSort = true;
    _pending.push_back({quad, _currentClip});
    _pending.back().quad.globalZ = _globalZ;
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

void Renderer::flatten() {
    _commands.clear();
    _commands.reserve(_pending.size() + 8);
    // Sort small keys, not the quads: (global z, visiting order) gives the stable order.
    _order.resize(_pending.size());
    for (size_t i = 0; i < _pending.size(); ++i) _order[i] = {_pending[i].quad.globalZ, static_cast<uint32_t>(i)};
    if (_needsSort) {
        std::sort(_order.begin(), _order.end(), [](const SortKey& a, const SortKey& b) {
            return a.z != b.z ? a.z < b.z : a.index < b.index;
        });
    }
    // Open clips, outermost first; always a chain from the root of the clip tree.
    std::vector<int> open;
    auto popOne = [&] {
        open.pop_back();
        DrawCommand c;
        c.type = DrawCommandType::PopClip;
        c.clipActive = !open.empty();
        if (c.clipActive) c.clip = _clips[static_cast<size_t>(open.back())].rect;
        _commands.push_back(c);
    };
    int current = -1;
    for (const SortKey& key : _order) {
        const Pending& p = _pending[key.index];
        if (p.clip != current) {
            _pathScratch.clear();
            for (int c = p.clip; c >= 0; c = _clips[static_cast<size_t>(c)].parent) _pathScratch.push_back(c);
            std::reverse(_pathScratch.begin(), _pathScratch.end());
            while (!open.empty() &&
                   (open.size() > _pathScratch.size() || open.back() != _pathScratch[open.size() - 1]))
                popOne();
            while (open.size() < _pathScratch.size()) {
                int c = _pathScratch[open.size()];
                open.push_back(c);
                DrawCommand cmd;
                cmd.type = DrawCommandType::PushClip;
                cmd.clip = _clips[static_cast<size_t>(c)].rect;
                cmd.clipActive = true;
                _commands.push_back(cmd);
            }
            current = p.clip;
        }
        DrawCommand cmd;
        cmd.type = DrawCommandType::Quad;
        cmd.quad = p.quad;
        _commands.push_back(cmd);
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
