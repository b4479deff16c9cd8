// The window's renderer draws each run of quads that share a texture, blend and sampling
// with one call, and the picture is the one drawing every quad in order would give: a
// later quad still covers an earlier one of another texture. Runs on SDL's software
// renderer over a surface, so it needs no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/ColorRect.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine_sdl/SdlRenderer.h"

namespace {

constexpr int kSide = 64;

IntrusivePtr<bw::Texture> solid(const char* key, uint8_t r, uint8_t g, uint8_t b) {
    return bw::Texture::createGenerated(key, 16, 16, [=] {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
        return pixels;
    });
}

class SdlRendererBatch : public ::testing::Test {
protected:
    void SetUp() override {
        bw::Director::instance().reset();
        bw::Director::instance().setDesignResolutionSize(kSide, kSide);
        bw::Director::instance().setFrameSize(bw::Size(kSide, kSide));
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(surface) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(sdl) << SDL_GetError();
    }
    void TearDown() override {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        bw::Director::instance().reset();
    }
    // The colour drawn at a design point, as 0xRRGGBB.
    uint32_t at(float x, float y) {
        const bw::Vec2 p = bw::Director::instance().convertDesignToFrame({x, y});
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<int>(p.y) * surface->pitch;
        return reinterpret_cast<const uint32_t*>(row)[static_cast<int>(p.x)] & 0xffffff;
    }
    static void put(bw::Node& root, bw::Node* node, float x) {
        node->setAnchorPoint({0, 0});
        node->setPosition(x, 0);
        root.addChild(node);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
};

TEST_F(SdlRendererBatch, OneCallPerRunOfSharedStateInDrawingOrder) {
    IntrusivePtr<bw::Texture> red = solid("batch-red", 255, 0, 0), blue = solid("batch-blue", 0, 0, 255);
    auto root = bw::Node::create();
    put(*root, bw::Sprite::createWithTexture(red.get()).get(), 0);
    put(*root, bw::Sprite::createWithTexture(red.get()).get(), 4);    // joins the first run
    put(*root, bw::Sprite::createWithTexture(blue.get()).get(), 12);  // over the reds' right edge
    put(*root, bw::Sprite::createWithTexture(red.get()).get(), 20);   // over the blue's right half
    auto added = bw::Sprite::createWithTexture(red.get());
    added->setBlendFunc(bw::BlendFunc::additive());  // the same picture, another blend
    put(*root, added.get(), 48);
    put(*root, bw::ColorRect::create({0, 255, 0}, 255, bw::Size(6, 16)).get(), 36);
    put(*root, bw::ColorRect::create({0, 255, 0}, 255, bw::Size(6, 16)).get(), 42);  // joins it

    bw::SdlRenderer renderer(sdl);
    renderer.render(*root);
    const bw::SdlRenderer::FrameStats& stats = renderer.lastFrameStats();
    EXPECT_EQ(stats.quads, 7u);
    EXPECT_EQ(stats.textureSwitches, 4u);  // red | blue | red | red added | flat | ...
    EXPECT_EQ(stats.drawCalls, 5u) << "one call per run";

    EXPECT_EQ(at(2, 8), 0xff0000u);
    EXPECT_EQ(at(16, 8), 0x0000ffu) << "the blue covers the run drawn before it";
    EXPECT_EQ(at(30, 8), 0xff0000u) << "and the red after it covers the blue";
    EXPECT_EQ(at(38, 8), 0x00ff00u);
    EXPECT_EQ(at(45, 8), 0x00ff00u);
    EXPECT_EQ(at(60, 8), 0xff0000u);
    EXPECT_EQ(at(2, 40), 0x000000u) << "nothing above the row";

    // A second frame counts afresh.
    renderer.render(*root);
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 5u);
}

}  // namespace
