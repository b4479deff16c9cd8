// The window's renderer draws each run of quads that share a texture, blend and sampling
// with one call, and the picture is the one drawing every quad in order would give: a
// later quad still covers an earlier one of another texture. Runs on SDL's software
// renderer over a surface, so it needs no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/ClippingNode.h"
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
    renderer.setQuadPath(bw::SdlRenderer::QuadPath::GeometryRuns);  // this renderer's default sends copies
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

using Path = bw::SdlRenderer::QuadPath;

// A 16 × 16 picture, premultiplied as the engine keeps pictures: every texel its own colour,
// the left quarter fully transparent and the next quarter half so.
IntrusivePtr<bw::Texture> patterned(const char* key) {
    return bw::Texture::createGenerated(key, 16, 16, [] {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const unsigned a = x < 4 ? 0 : x < 8 ? 128 : 255;
                const unsigned r = 16 * x + 8, g = 16 * y + 8, b = 255 - 8 * (x + y);
                pixels.insert(pixels.end(), {static_cast<uint8_t>(r * a / 255), static_cast<uint8_t>(g * a / 255),
                                             static_cast<uint8_t>(b * a / 255), static_cast<uint8_t>(a)});
            }
        return pixels;
    });
}

TEST_F(SdlRendererBatch, TransparentTexelsLetWhatLiesBelowShowOnEveryPath) {
    auto glass = bw::Texture::createGenerated("batch-glass", 16, 16, [] {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                if (x < 8) pixels.insert(pixels.end(), {0, 0, 0, 0});          // clear
                else pixels.insert(pixels.end(), {0, 0, 128, 128});          // half-covering blue
            }
        return pixels;
    });
    for (Path path : {Path::RectangleCopies, Path::GeometryRuns}) {
        auto root = bw::Node::create();
        put(*root, bw::ColorRect::create({255, 0, 0}, 255, bw::Size(kSide, kSide)).get(), 0);
        put(*root, bw::Sprite::createWithTexture(glass.get()).get(), 0);
        bw::SdlRenderer renderer(sdl);
        renderer.setQuadPath(path);
        renderer.render(*root);
        const bool copies = path == Path::RectangleCopies;
        EXPECT_EQ(at(4, 8), 0xff0000u) << "a clear texel covers nothing; copies " << copies;
        const uint32_t half = at(12, 8);
        EXPECT_NEAR(static_cast<int>(half >> 16), 127, 2) << "copies " << copies;
        EXPECT_EQ((half >> 8) & 0xff, 0u);
        EXPECT_NEAR(static_cast<int>(half & 0xff), 128, 2) << "copies " << copies;
    }
}

// Batching changes the calls, never the picture: a scene of every kind of quad (scaled,
// mirrored, turned, tinted, faded, added, pixelated, a region of a picture, flat, clipped)
// gives the same bytes batched as with one call per quad, on either path.
TEST_F(SdlRendererBatch, EveryWayOfSendingQuadsDrawsTheSamePixels) {
    IntrusivePtr<bw::Texture> pattern = patterned("batch-pattern"), other = solid("batch-green", 0, 200, 0);
    auto root = bw::Node::create();
    auto add = [&](IntrusivePtr<bw::Sprite> s, float x, float y) {
        s->setPosition(x, y);
        root->addChild(s.get());
        return s;
    };
    add(bw::Sprite::createWithTexture(pattern.get()), 10, 10);
    add(bw::Sprite::createWithTexture(pattern.get()), 20, 12)->setScale(2);
    add(bw::Sprite::createWithTexture(pattern.get()), 34, 10)->setFlippedX(true);
    add(bw::Sprite::createWithTexture(pattern.get()), 50, 10)->setFlippedY(true);
    add(bw::Sprite::createWithTexture(pattern.get()), 10, 30)->setRotation(180);
    add(bw::Sprite::createWithTexture(pattern.get()), 28, 30)->setRotation(30);
    add(bw::Sprite::createWithTexture(other.get()), 40, 32);
    add(bw::Sprite::createWithTexture(pattern.get()), 44, 30)->setColor({255, 128, 0});
    add(bw::Sprite::createWithTexture(pattern.get()), 52, 34)->setOpacity(128);
    add(bw::Sprite::createWithTexture(pattern.get()), 56, 20)->setRotation(45);  // after tinted copies
    auto glow = add(bw::Sprite::createWithTexture(pattern.get()), 10, 50);
    glow->setBlendFunc(bw::BlendFunc::additive());
    auto pixels = add(bw::Sprite::createWithTexture(pattern.get()), 26, 50);
    pixels->setPixelated(true);
    pixels->setScale(1.5f);
    auto region = add(bw::Sprite::createWithTexture(pattern.get(), bw::Rect(4, 4, 8, 8)), 42, 50);
    region->setScale(-1, 1);
    auto fade = bw::ColorRect::create({0, 0, 255}, 100, bw::Size(20, 10));
    fade->setPosition(30, 40);
    root->addChild(fade.get());
    auto clip = bw::ClippingNode::create(bw::Rect(48, 44, 10, 10));
    root->addChild(clip.get());
    auto clipped = bw::Sprite::createWithTexture(pattern.get());
    clipped->setPosition(52, 48);
    clip->addChild(clipped.get());

    auto draw = [&](Path path, bool batching) {
        bw::SdlRenderer renderer(sdl);
        renderer.setQuadPath(path);
        renderer.setBatching(batching);
        renderer.render(*root);
        const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
        return std::vector<uint8_t>(bytes, bytes + surface->pitch * surface->h);
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    };
    for (Path path : {Path::GeometryRuns, Path::RectangleCopies}) {
        const std::vector<uint8_t> oneByOne = draw(path, false);
        EXPECT_NE(std::count(oneByOne.begin(), oneByOne.end(), 0), static_cast<long>(oneByOne.size()));
        EXPECT_EQ(differing(draw(path, true), oneByOne), 0u) << "copies " << (path == Path::RectangleCopies);
    }
    // Across paths too, but for a mirrored region: SDL's triangle sampler shows it one texel
    // off, where the copy shows the region's own edge texels.
    region->setVisible(false);
    EXPECT_EQ(differing(draw(Path::RectangleCopies, true), draw(Path::GeometryRuns, false)), 0u);
}

}  // namespace
