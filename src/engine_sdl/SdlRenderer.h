#pragma once
// Executes the backend-neutral draw list with SDL_RenderGeometry, one call per run of
// quads in drawing order that share a texture, blend and sampling (flat rectangles share
// "no texture"); a clip change ends a run. Drawing order is kept exactly.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

namespace bw {

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer) : _sdl(renderer) {}
    ~SdlRenderer() override;

    // What the last frame cost: quads drawn, SDL draw calls made, and the times the
    // texture, blend or sampling changed from one quad to the next in drawing order
    // (the fewest calls any order-keeping batching needs is that plus one).
    struct FrameStats {
        unsigned quads = 0;
        unsigned drawCalls = 0;
        unsigned textureSwitches = 0;
    };
    const FrameStats& lastFrameStats() const { return _stats; }

protected:
    void execute(const std::vector<DrawCommand>& commands) override;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        unsigned lastFrame = 0;
    };
    // The state a run of quads shares.
    struct BatchKey {
        SDL_Texture* texture = nullptr;
        uint32_t src = 0, dst = 0;
        bool nearest = false;
        bool operator==(const BatchKey& o) const {
            return texture == o.texture && src == o.src && dst == o.dst && nearest == o.nearest;
        }
    };
    SDL_Texture* textureFor(const QuadCommand& quad);
    void setClip(const Rect& designRect);
    void addToBatch(const QuadCommand& quad, SDL_Texture* texture);
    // Draws the run gathered so far, if any.
    void flush();
    void dropStaleTextures();

    SDL_Renderer* _sdl;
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
    std::vector<int> _indices;
    FrameStats _stats, _counting;
};

}  // namespace bw
