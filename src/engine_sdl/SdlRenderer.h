#pragma once
// Executes the backend-neutral draw list through an SDL renderer, keeping the drawing order
// exactly. Two ways to send quads, chosen per renderer (the fastest measured on each):
//  - geometry runs: one SDL_RenderGeometry call per run of quads in drawing order that
//    share a texture, blend and sampling (flat rectangles share "no texture"); a clip
//    change ends a run. The default on accelerated renderers.
//  - rectangle copies: a quad that is an upright rectangle over a whole-pixel texture
//    region goes out as one SDL_RenderCopyExF (the software renderer turns geometry back
//    into such copies itself, at a cost); other quads still go out in geometry runs. The
//    default on the software renderer.
//
// Renderers that cannot blend premultiplied pictures (the software one) get the pictures
// with straight alpha and SDL's standard blend modes instead; fully opaque pictures drawn
// opaque then skip blending altogether (the same pixels, copied).
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

namespace bw {

class SdlRenderer : public Renderer {
public:
    enum class QuadPath { GeometryRuns, RectangleCopies };

    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    // What the last frame cost: quads drawn, SDL draw calls made, and the times the
    // texture, blend or sampling changed from one quad to the next in drawing order
    // (the fewest calls any order-keeping geometry batching needs is that plus one).
    struct FrameStats {
        unsigned quads = 0;
        unsigned drawCalls = 0;
        unsigned textureSwitches = 0;
    };
    const FrameStats& lastFrameStats() const { return _stats; }

    QuadPath quadPath() const { return _path; }
    void setQuadPath(QuadPath path) { _path = path; }
    // Off: one SDL call per quad, the plain reference batching must match pixel for pixel.
    void setBatching(bool on) { _batching = on; }
    bool isBatching() const { return _batching; }
    // Whether pictures go to SDL premultiplied (the renderer blends them so) or straight.
    bool blendsPremultiplied() const { return _premultiplied; }
    // The SDL texture a picture was uploaded to at its last use, or null.
    SDL_Texture* uploadedTexture(const Texture& texture) const;

protected:
    void execute(const std::vector<DrawCommand>& commands) override;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        unsigned lastFrame = 0;
        int wide = 0, high = 0;
        bool opaque = false;  // every texel has full alpha
        // The state last handed to SDL, so that an unchanged one is not set again.
        SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
        int scaleMode = -1;
        SDL_Color mod{255, 255, 255, 255};
    };
    // The state a run of quads shares.
    struct BatchKey {
        CachedTexture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        bool nearest = false;
        bool operator==(const BatchKey& o) const {
            return texture == o.texture && blend == o.blend && nearest == o.nearest;
        }
    };
    CachedTexture* textureFor(const QuadCommand& quad);
    bool upload(CachedTexture& entry, Texture& texture);
    SDL_BlendMode blendFor(const QuadCommand& quad, const CachedTexture* texture);
    void applyTextureState(CachedTexture& texture, SDL_BlendMode blend, bool nearest);
    void setClip(const Rect& designRect);
    void drawQuad(const QuadCommand& quad, CachedTexture* texture);
    // Sends an upright rectangle quad as one copy; false when it is not one.
    bool copyRectangle(const QuadCommand& quad, CachedTexture& texture, const SDL_FPoint (&corners)[4],
                       SDL_Color color);
    // Draws the run gathered so far, if any.
    void flush();
    void dropStaleTextures();

    SDL_Renderer* _sdl;
    QuadPath _path = QuadPath::GeometryRuns;
    bool _batching = true;
    bool _premultiplied = true;
    SDL_PixelFormatEnum _format = SDL_PIXELFORMAT_ABGR8888;
    BlendFunc _composedFor{blend::ZERO, blend::ZERO};  // the blend _composed was made for
    SDL_BlendMode _composed = SDL_BLENDMODE_INVALID;
    std::unordered_map<uint32_t, CachedTexture> _textures;
    unsigned _frame = 0;
    // The entry the last quad's texture used (entries stay put until dropStaleTextures).
    CachedTexture* _last = nullptr;
    uint32_t _lastId = 0;
    // Design to frame pixels: origin + (x, design height - y) * scale.
    struct FrameMapping {
        Vec2 origin;
        float scale = 1;
        float designHeight = 0;
    };
    FrameMapping _toFrame;
    BatchKey _key;
    bool _hasQuad = false;  // a quad was drawn this frame (the key is one's)
    std::vector<SDL_Vertex> _vertices;
    // Every run uses the same pattern: (0, 1, 2, 2, 1, 3) per quad, prepared once.
    std::vector<int> _indices;
    std::vector<uint8_t> _converted;  // upload scratch
    FrameStats _stats, _counting;
};

}  // namespace bw
