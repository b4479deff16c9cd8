#include "engine_sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

SDL_BlendMode customBlend(uint32_t src, uint32_t dst) {
    return SDL_ComposeCustomBlendMode(toSdl(src), toSdl(dst), SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// The nearest whole number to v, when v is one (within rounding of the texture coordinates)
// and lies within a texture; without a call into the maths library, since it runs per corner.
bool wholePixel(float v, int& out) {
    if (!(v >= 0 && v <= static_cast<float>(kMaxImageSide))) return false;
    const int r = static_cast<int>(v + 0.5f);
    if (std::fabs(v - static_cast<float>(r)) > 1e-3f) return false;
    out = r;
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _sdl(renderer) {
    _composed = customBlend(_composedFor.src, _composedFor.dst);
    if (!_sdl) return;
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The software renderer blits textures of the target's format fastest, and turns
    // geometry back into rectangle copies itself: hand it the copies directly.
    if (software) {
        _path = QuadPath::RectangleCopies;
        if (info.num_texture_formats > 0 && (info.texture_formats[0] == SDL_PIXELFORMAT_ARGB8888 ||
                                             info.texture_formats[0] == SDL_PIXELFORMAT_ABGR8888))
            _format = static_cast<SDL_PixelFormatEnum>(info.texture_formats[0]);
    }
    // Not every renderer blends premultiplied pictures; those that refuse get straight ones.
    if (SDL_Texture* probe = SDL_CreateTexture(_sdl, _format, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        _premultiplied = SDL_SetTextureBlendMode(probe, customBlend(blend::ONE, blend::ONE_MINUS_SRC_ALPHA)) == 0;
        SDL_DestroyTexture(probe);
    }
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : _textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

SDL_Texture* SdlRenderer::uploadedTexture(const Texture& texture) const {
    auto it = _textures.find(texture.id());
    return it == _textures.end() ? nullptr : it->second.texture;
}

SdlRenderer::CachedTexture* SdlRenderer::textureFor(const QuadCommand& quad) {
    if (!quad.texture) return nullptr;
    // Runs of one picture are the common case: the last one answers without a lookup.
    if (_last && _lastId == quad.textureId && _last->version == quad.texture->contentVersion()) return _last;
    auto& entry = _textures[quad.textureId];
    _last = &entry;
    _lastId = quad.textureId;
    entry.lastFrame = _frame;
    auto* texture = const_cast<Texture*>(quad.texture);
    if (entry.texture && entry.version == texture->contentVersion()) return &entry;
    if (!upload(entry, *texture)) {
        _last = nullptr;
        return nullptr;
    }
    return &entry;
}

bool SdlRenderer::upload(CachedTexture& entry, Texture& texture) {
    const auto& pixels = texture.pixels();
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h * 4) return false;
    if (entry.texture && (entry.wide != w || entry.high != h)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(_sdl, _format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) return false;
        entry.wide = w;
        entry.high = h;
        entry.blend = SDL_BLENDMODE_INVALID;
        entry.scaleMode = -1;
        SDL_GetTextureColorMod(entry.texture, &entry.mod.r, &entry.mod.g, &entry.mod.b);
        SDL_GetTextureAlphaMod(entry.texture, &entry.mod.a);
    }
    const size_t count = static_cast<size_t>(w) * h;
    entry.opaque = true;
    for (size_t i = 0; i < count && entry.opaque; ++i) entry.opaque = pixels[i * 4 + 3] == 255;
    // Our pictures are RGBA bytes with premultiplied alpha.
    const uint8_t* source = pixels.data();
    if (!_premultiplied && !entry.opaque) {
        _converted.resize(count * 4);
        for (size_t i = 0; i < count * 4; i += 4) {
            const unsigned a = pixels[i + 3];
            for (int c = 0; c < 3; ++c)
                _converted[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
            _converted[i + 3] = static_cast<uint8_t>(a);
        }
        source = _converted.data();
    }
    std::vector<uint8_t> swizzled;
    if (_format != SDL_PIXELFORMAT_ABGR8888) {
        swizzled.resize(count * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ABGR8888, source, w * 4, _format, swizzled.data(), w * 4);
        source = swizzled.data();
    }
    SDL_UpdateTexture(entry.texture, nullptr, source, w * 4);
    entry.version = texture.contentVersion();
    return true;
}

SDL_BlendMode SdlRenderer::blendFor(const QuadCommand& q, const CachedTexture* texture) {
    if (_premultiplied) {
        // Composing is a call into SDL: runs share their blend, so the last answer usually holds.
        if (q.blend != _composedFor) {
            _composedFor = q.blend;
            _composed = customBlend(q.blend.src, q.blend.dst);
        }
        return _composed;
    }
    // Straight pictures: the standard mode giving the same picture (exactly so for the
    // premultiplied default and for additive glows over opaque texels).
    if (q.blend.dst == blend::ZERO) return SDL_BLENDMODE_NONE;
    if (q.blend.dst == blend::ONE) return SDL_BLENDMODE_ADD;
    // Opaque texels at full opacity cover what lies below: a copy is the same, and cheaper.
    if (texture && texture->opaque && q.opacity == 255 && q.blend.dst == blend::ONE_MINUS_SRC_ALPHA)
        return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

void SdlRenderer::applyTextureState(CachedTexture& t, SDL_BlendMode blend, bool nearest) {
    if (t.blend != blend) {
        SDL_SetTextureBlendMode(t.texture, blend);
        t.blend = blend;
    }
    const int scale = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (t.scaleMode != scale) {
        SDL_SetTextureScaleMode(t.texture, static_cast<SDL_ScaleMode>(scale));
        t.scaleMode = scale;
    }
}

void SdlRenderer::setClip(const Rect& r) {
    Vec2 a = Director::instance().convertDesignToFrame({r.getMinX(), r.getMaxY()});  // top left in frame pixels
    Vec2 b = Director::instance().convertDesignToFrame({r.getMaxX(), r.getMinY()});
    SDL_Rect clip{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                  static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
    SDL_RenderSetClipRect(_sdl, &clip);
}

void SdlRenderer::flush() {
    if (_vertices.empty()) return;
    if (CachedTexture* t = _key.texture) {
        applyTextureState(*t, _key.blend, _key.nearest);
        // The vertices carry the colour; a mod left by a copy must not tint the run again.
        if (t->mod.r != 255 || t->mod.g != 255 || t->mod.b != 255 || t->mod.a != 255) {
            SDL_SetTextureColorMod(t->texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(t->texture, 255);
            t->mod = SDL_Color{255, 255, 255, 255};
        }
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, _key.blend);
    }
    const size_t quads = _vertices.size() / 4;
    if (_indices.size() < quads * 6) {
        const size_t from = _indices.size() / 6;
        _indices.resize(quads * 6);
        static constexpr int kPattern[6] = {0, 1, 2, 2, 1, 3};  // corner order of DrawCommand.h
        for (size_t q = from; q < quads; ++q)
            for (int k = 0; k < 6; ++k) _indices[q * 6 + k] = static_cast<int>(q * 4) + kPattern[k];
    }
    SDL_RenderGeometry(_sdl, _key.texture ? _key.texture->texture : nullptr, _vertices.data(),
                       static_cast<int>(_vertices.size()), _indices.data(), static_cast<int>(quads * 6));
    ++_counting.drawCalls;
    _vertices.clear();
}

bool SdlRenderer::copyRectangle(const QuadCommand& q, CachedTexture& t, const SDL_FPoint (&p)[4], SDL_Color c) {
    const Vec2* uv = q.texCoords;
    // Upright on screen, and upright in the texture.
    if (p[BL].y != p[BR].y || p[TL].y != p[TR].y || p[BL].x != p[TL].x || p[BR].x != p[TR].x) return false;
    if (uv[BL].y != uv[BR].y || uv[TL].y != uv[TR].y || uv[BL].x != uv[TL].x || uv[BR].x != uv[TR].x) return false;
    float x0 = p[TL].x, x1 = p[BR].x, y0 = p[TL].y, y1 = p[BR].y;
    float uLeft = uv[TL].x, uRight = uv[BR].x, vTop = uv[TL].y, vBottom = uv[BR].y;
    // A mirrored or half-turned quad: the corner named left lies on the right.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(uLeft, uRight);
    }
    if (y1 < y0) {
        std::swap(y0, y1);
        std::swap(vTop, vBottom);
    }
    int flip = SDL_FLIP_NONE;
    if (uLeft > uRight) {
        flip |= SDL_FLIP_HORIZONTAL;
        std::swap(uLeft, uRight);
    }
    if (vTop > vBottom) {
        flip |= SDL_FLIP_VERTICAL;
        std::swap(vTop, vBottom);
    }
    int sx0, sx1, sy0, sy1;
    if (!wholePixel(uLeft * t.wide, sx0) || !wholePixel(uRight * t.wide, sx1) || !wholePixel(vTop * t.high, sy0) ||
        !wholePixel(vBottom * t.high, sy1))
        return false;
    if (sx0 < 0 || sy0 < 0 || sx1 > t.wide || sy1 > t.high || sx1 <= sx0 || sy1 <= sy0 || x1 <= x0 || y1 <= y0)
        return false;
    if (t.mod.r != c.r || t.mod.g != c.g || t.mod.b != c.b) SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    if (t.mod.a != c.a) SDL_SetTextureAlphaMod(t.texture, c.a);
    t.mod = c;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // The whole picture needs no source rectangle (SDL then skips clipping one).
    const SDL_Rect* from = sx0 == 0 && sy0 == 0 && sx1 == t.wide && sy1 == t.high ? nullptr : &src;
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(_sdl, t.texture, from, &dst);
    else
        SDL_RenderCopyExF(_sdl, t.texture, from, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++_counting.drawCalls;
    return true;
}

void SdlRenderer::drawQuad(const QuadCommand& q, CachedTexture* tex) {
    const BatchKey key{tex, blendFor(q, tex), tex && q.nearest};  // sampling means nothing to a flat rectangle
    if (_hasQuad && !(key == _key)) ++_counting.textureSwitches;
    _hasQuad = true;
    ++_counting.quads;
    // Premultiplied pictures take a premultiplied colour, unless the blend multiplies by
    // the source alpha itself (flat rectangles); straight ones take it as it is.
    const float a = !_premultiplied || (!q.texture && q.blend.src == blend::SRC_ALPHA) ? 1.0f : q.opacity / 255.0f;
    const SDL_Color c{static_cast<Uint8>(q.color.r * a), static_cast<Uint8>(q.color.g * a),
                      static_cast<Uint8>(q.color.b * a), q.opacity};
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2& d = q.corners[i];
        p[i] = {_toFrame.origin.x + d.x * _toFrame.scale, _toFrame.origin.y + (_toFrame.designHeight - d.y) * _toFrame.scale};
    }
    if (tex && _path == QuadPath::RectangleCopies) {
        flush();  // the run gathered so far lies below this copy
        _key = key;
        applyTextureState(*tex, key.blend, key.nearest);
        if (copyRectangle(q, *tex, p, c)) return;
    }
    if (!(key == _key)) flush();
    _key = key;
    const size_t first = _vertices.size();
    _vertices.resize(first + 4);  // the buffer is kept: no allocation once it has grown
    SDL_Vertex* v = _vertices.data() + first;
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{p[i], c, {q.texCoords[i].x, q.texCoords[i].y}};
    if (!_batching) flush();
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
    _key = BatchKey{};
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
                CachedTexture* tex = textureFor(cmd.quad);
                if (cmd.quad.texture && !tex) break;
                drawQuad(cmd.quad, tex);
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
    _last = nullptr;
}

}  // namespace bw
