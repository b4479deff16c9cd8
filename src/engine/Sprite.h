#pragma once
// A node showing one sprite frame (a texture region) as a quad over its content box.
#include <string>

#include "engine/DrawCommand.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace bw {

// A quad in node coordinates with its normalised texture coordinates (corner order BL, BR,
// TL, TR as in DrawCommand.h).
struct SpriteQuad {
    Vec2 pos[4];
    Vec2 tex[4];
};

class Sprite : public Node {
public:
    // An empty sprite draws nothing until it gets a texture or a frame.
    static IntrusivePtr<Sprite> create();
    // Empty handle when the picture cannot be loaded.
    static IntrusivePtr<Sprite> create(const std::string& file);
    static IntrusivePtr<Sprite> createWithTexture(Texture* texture);
    static IntrusivePtr<Sprite> createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static IntrusivePtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // From the shared sprite-frame cache; empty handle when the name is unknown.
    static IntrusivePtr<Sprite> createWithSpriteFrameName(const std::string& name);

    Sprite();

    // Whole picture of `file`; false (sprite unchanged) when it cannot be loaded.
    bool setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // A region of the current texture; the content size becomes the region's size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const;
    bool isTextureRectRotated() const { return _frame && _frame->isRotated(); }

    void setSpriteFrame(SpriteFrame* frame);
    // From the shared cache; false (sprite unchanged) when the name is unknown.
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && _frame.get() == frame; }

    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    // Nearest-neighbour (pixelated) sampling instead of the smoothed default.
    void setPixelated(bool on) { _pixelated = on; }
    bool isPixelated() const { return _pixelated; }
    // Mirroring within the content box (the trimming offset is mirrored too).
    void setFlippedX(bool on) { _flipX = on; }
    void setFlippedY(bool on) { _flipY = on; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    // The quad this sprite draws, in node coordinates; false without a texture.
    bool getQuad(SpriteQuad& out) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    // The quad in node coordinates, kept while what it is computed from stays the same.
    struct QuadCache {
        uint32_t frameId = 0;  // ids are never reused, unlike addresses
        bool flipX = false, flipY = false;
        int texWide = 0, texHigh = 0;
        float contentScale = 0;
        SpriteQuad quad;
        Rect region;  // the frame's region in the texture
    };
    // The cached quad, brought up to date; null without a texture.
    const SpriteQuad* currentQuad() const;
    void computeQuad(SpriteQuad& out) const;

    IntrusivePtr<SpriteFrame> _frame;
    mutable QuadCache _quadCache;
    BlendFunc _blend;
    bool _pixelated = false;
    bool _flipX = false, _flipY = false;
};

// Fills the quad command fields shared by every textured node: corners from node space to
// world, texture, colour, opacity, blend.
void fillQuadCommand(QuadCommand& cmd, const Node& node, const AffineTransform& nodeToWorld, const SpriteQuad& quad,
                     const Texture* texture, const BlendFunc& blend);

}  // namespace bw
