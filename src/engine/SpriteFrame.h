#pragma once
// A picture inside a texture: the region it occupies, whether it is stored turned, and
// how the (possibly trimmed) region sits in the untrimmed original.
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace bw {

class SpriteFrame : public Ref {
public:
    // `rect`: origin in texture pixels (top left), size of the picture as shown (not turned).
    // `rotated`: stored turned 90° clockwise, so it occupies rect.height × rect.width pixels.
    // `offset`: centre of the trimmed picture relative to the original's centre (y up).
    // `originalSize`: untrimmed size; the sprite's content size.
    static IntrusivePtr<SpriteFrame> create(Texture* texture, const Rect& rect, bool rotated = false,
                                            const Vec2& offset = Vec2(), const Size& originalSize = Size());
    // The whole texture.
    static IntrusivePtr<SpriteFrame> createWithTexture(Texture* texture);

    Texture* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

    // The region occupied in the texture (turned size when rotated).
    Rect getTextureRegion() const;

    // The texture's pixels per design unit; the sizes below are in design units, the ones
    // above in texture pixels.
    float getContentScale() const { return _texture ? _texture->getContentScale() : 1.0f; }
    Size getDesignSize() const;

    SpriteFrame() = default;

private:
    IntrusivePtr<Texture> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace bw
