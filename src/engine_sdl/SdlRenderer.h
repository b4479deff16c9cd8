#pragma once
// Executes the backend-neutral draw list with SDL_RenderGeometry.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "engine/Renderer.h"

namespace bw {

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer) : _sdl(renderer) {}
    ~SdlRenderer() override;

protected:
    void execute(const std::vector<DrawCommand>& commands) override;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        unsigned lastFrame = 0;
    };
    SDL_Texture* textureFor(const QuadCommand& quad);
    void setClip(const Rect& designRect);
    void dropStaleTextures();

    SDL_Renderer* _sdl;
    std::unordered_map<uint32_t, CachedTexture> _textures;
    unsigned _frame = 0;
};

}  // namespace bw
