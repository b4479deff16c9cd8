/*
 * Builds frames and converts their sizes: pixels become design units through the texture's content
 * scale, and a turned frame's shown size becomes its stored size.
 */
#include "engine/SpriteFrame.h"

namespace bw {

IntrusivePtr<SpriteFrame> SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                              const Size& originalSize) {
    IntrusivePtr<SpriteFrame> f = make_intrusive<SpriteFrame>();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    // An atlas without a source size shows the frame untrimmed.
    f->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

IntrusivePtr<SpriteFrame> SpriteFrame::createWithTexture(Texture* texture) {
    Size s = texture ? texture->getContentSize() : Size();
    return create(texture, Rect(0, 0, s.width, s.height));
}

// An original of 200 x 100 pixels at content scale 2 measures 100 x 50.
Size SpriteFrame::getDesignSize() const {
    const float scale = getContentScale();
    return Size(_originalSize.width / scale, _originalSize.height / scale);
}

// A picture shown as 60 x 40 but stored turned occupies 40 x 60 from the same origin.
Rect SpriteFrame::getTextureRegion() const {
    if (!_rotated) return _rect;
    return Rect(_rect.origin.x, _rect.origin.y, _rect.size.height, _rect.size.width);
}

}  // namespace bw
