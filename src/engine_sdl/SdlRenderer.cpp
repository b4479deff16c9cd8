#include "engine_sdl/SdlRenderer.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Texture.h"

namespace bw {

namespace {

SDL_BlendFactor toSdl(uint32_t factor) {
    switch (factor) {
        case blend::ZERO: return SDL_BLENDFACTOR_ZERO;
        case blend::ONE: return SDL_BLENDFACTOR_ONE;
        case blend::SRC_ALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
        case blend::ONE_MINUS_SRC_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        default: return SDL_BLENDFACTOR_ONE;
    }
}

SDL_BlendMode blendMode(const BlendFunc& f) {
    return SDL_ComposeCustomBlendMode(toSdl(f.src), toSdl(f.dst), SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

Vec2 toFrame(const Vec2& design) { return Director::instance().convertDesignToFrame(design); }

}  // namespace

SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : _textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

SDL_Texture* SdlRenderer::textureFor(const QuadCommand& quad) {
    if (!quad.texture) return nullptr;
    // Runs of one picture are the common case: the last one answers without a lookup.
    if (_last && _lastId == quad.textureId && _last->version == quad.texture->contentVersion()) return _last->texture;
    auto& entry = _textures[quad.textureId];
    _last = &entry;
    _lastId = quad.textureId;
    entry.lastFrame = _frame;
    auto* texture = const_cast<Texture*>(quad.texture);
    if (entry.texture && entry.version == texture->contentVersion()) return entry.texture;
    const auto& pixels = texture->pixels();
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (pixels.size() < static_cast<size_t>(w) * h * 4 || w <= 0 || h <= 0) return nullptr;
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    // RGBA bytes in memory order.
    entry.texture = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!entry.texture) return nullptr;
    SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), w * 4);
    entry.version = texture->contentVersion();
    return entry.texture;
}

void SdlRenderer::setClip(const Rect& r) {
    Vec2 a = toFrame({r.getMinX(), r.getMaxY()});  // top left in frame pixels
    Vec2 b = toFrame({r.getMaxX(), r.getMinY()});
    SDL_Rect clip{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                  static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
    SDL_RenderSetClipRect(_sdl, &clip);
}

void SdlRenderer::flush() {
    if (_vertices.empty()) return;
    if (_key.texture) {
        SDL_SetTextureBlendMode(_key.texture, blendMode({_key.src, _key.dst}));
        SDL_SetTextureScaleMode(_key.texture, _key.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, blendMode({_key.src, _key.dst}));
    }
    SDL_RenderGeometry(_sdl, _key.texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    ++_counting.drawCalls;
    _vertices.clear();
    _indices.clear();
}

void SdlRenderer::addToBatch(const QuadCommand& q, SDL_Texture* tex) {
    BatchKey key;
    key.texture = tex;
    key.src = q.blend.src;
    key.dst = q.blend.dst;
    key.nearest = tex && q.nearest;  // sampling means nothing to a flat rectangle
    if (_hasQuad && !(key == _key)) {
        ++_counting.textureSwitches;
        flush();
    }
    _key = key;
    _hasQuad = true;
    ++_counting.quads;
    // Pictures are premultiplied, so the vertex colour is too, unless the blend
    // multiplies by the source alpha itself (flat rectangles).
    const float a = !q.texture && q.blend.src == blend::SRC_ALPHA ? 1.0f : q.opacity / 255.0f;
    const SDL_Color c{static_cast<Uint8>(q.color.r * a), static_cast<Uint8>(q.color.g * a),
                      static_cast<Uint8>(q.color.b * a), q.opacity};
    const int first = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        const Vec2& d = q.corners[i];
        const float x = _toFrame.origin.x + d.x * _toFrame.scale;
        const float y = _toFrame.origin.y + (_toFrame.designHeight - d.y) * _toFrame.scale;
        _vertices.push_back(SDL_Vertex{{x, y}, c, {q.texCoords[i].x, q.texCoords[i].y}});
    }
    for (int i : {0, 1, 2, 2, 1, 3}) _indices.push_back(first + i);
}

void SdlRenderer::execute(const std::vector<DrawCommand>& commands) {
    ++_frame;
    _last = nullptr;  // so that each texture's first use in a frame stamps its entry
    // Director::convertDesignToFrame, taken apart once a frame instead of once a corner.
    const Director& director = Director::instance();
    _toFrame = {director.getViewportInFrame().origin, director.getFrameScale(),
                director.getDesignResolutionSize().height};
    _counting = FrameStats{};
    _hasQuad = false;
    SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_RenderClear(_sdl);
    for (const auto& cmd : commands) {
        switch (cmd.type) {
            case DrawCommandType::PushClip:
                flush();
                setClip(cmd.clip);
                break;
            case DrawCommandType::PopClip:
                flush();
                if (cmd.clipActive)
                    setClip(cmd.clip);
                else
                    SDL_RenderSetClipRect(_sdl, nullptr);
                break;
            case DrawCommandType::Quad: {
                SDL_Texture* tex = textureFor(cmd.quad);
                if (cmd.quad.texture && !tex) break;
                addToBatch(cmd.quad, tex);
                break;
            }
        }
    }
    flush();
    _stats = _counting;
    SDL_RenderPresent(_sdl);
    if (_frame % 600 == 0) dropStaleTextures();
}

void SdlRenderer::dropStaleTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastFrame > 600) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace bw
