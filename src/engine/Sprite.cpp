/*
 * Shows one region of a texture as a quad in the node tree. Whatever the picture comes from (a
 * file, a texture, a region or a cached name), it ends up as a SpriteFrame in _frame, and the
 * content size follows the frame's design size. The texture is reached through the frame, so a
 * sprite without a frame has no texture either. Drawing takes the quad from currentQuad, which
 * calls computeQuad when its inputs have changed, and fillQuadCommand then carries the corners to
 * world space.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace bw {

IntrusivePtr<Sprite> Sprite::create() { return make_intrusive<Sprite>(); }

IntrusivePtr<Sprite> Sprite::create(const std::string& file) {
    IntrusivePtr<Texture> t = TextureCache::instance().addImage(file);
    if (!t) return nullptr;
    return createWithTexture(t.get());
}

IntrusivePtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    IntrusivePtr<Sprite> s = create();
    s->setTexture(texture);
    return s;
}

IntrusivePtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    IntrusivePtr<Sprite> s = create();
    // The new frame is held by a temporary handle until the statement ends; by then _frame keeps
    // it alive.
    s->setSpriteFrame(SpriteFrame::create(texture, rect, rotated).get());
    return s;
}

IntrusivePtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    IntrusivePtr<Sprite> s = create();
    s->setSpriteFrame(frame);
    return s;
}

IntrusivePtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool Sprite::setTexture(const std::string& file) {
    IntrusivePtr<Texture> t = TextureCache::instance().addImage(file);
    if (!t) return false;
    setTexture(t.get());
    return true;
}

// Null drops the frame but leaves the content size as it was. In contrast, setSpriteFrame ignores
// null.
void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        _frame.reset();
        return;
    }
    // A sprite already showing some region of this texture keeps that region and its content size;
    // it does not go back to the whole picture.
    if (_frame && _frame->getTexture() == texture) return;
    setSpriteFrame(SpriteFrame::createWithTexture(texture).get());
}

// Frames have no setters, so a new region means a new frame. Its new id is what makes currentQuad
// recompute.
void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    Texture* t = getTexture();
    _frame = SpriteFrame::create(t, rect, rotated);
    setContentSize(_frame->getDesignSize());
}

// The static empty rect gives the returned reference something to refer to when there is no frame.
const Rect& Sprite::getTextureRect() const {
    static const Rect none;
    return _frame ? _frame->getRect() : none;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frame = frame;
    setContentSize(frame->getDesignSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

bool Sprite::getQuad(SpriteQuad& out) const {
    const SpriteQuad* q = currentQuad();
    if (!q) return false;
    out = *q;
    return true;
}

// The pointer leads into _quadCache, so its contents change with the next recomputation. The
// texture check also covers a missing frame, which is why _frame is used below without a test of
// its own.
const SpriteQuad* Sprite::currentQuad() const {
    const Texture* t = getTexture();
    if (!t) return nullptr;
    QuadCache& c = _quadCache;
    const float contentScale = t->getContentScale();
    // The frame's id stands for its rect, offset and turn. Texture size and content scale are
    // compared separately because the texture coordinates and the corners are divided by them.
    if (c.frameId != _frame->id() || c.flipX != _flipX || c.flipY != _flipY || c.texWide != t->getPixelsWide() ||
        c.texHigh != t->getPixelsHigh() || c.contentScale != contentScale) {
        computeQuad(c.quad);
        c.frameId = _frame->id();
        c.flipX = _flipX;
        c.flipY = _flipY;
        c.texWide = t->getPixelsWide();
        c.texHigh = t->getPixelsHigh();
        c.contentScale = contentScale;
        c.region = _frame->getTextureRegion();
    }
    return &c.quad;
}

void Sprite::computeQuad(SpriteQuad& out) const {
    const Texture* t = getTexture();
    const Rect& r = _frame->getRect();
    const Size& orig = _frame->getOriginalSize();
    Vec2 off = _frame->getOffset();
    if (_flipX) off.x = -off.x;
    if (_flipY) off.y = -off.y;
    // Corners in design units: a 2x frame covers the same ground as its 1x twin.
    const float k = 1.0f / _frame->getContentScale();
    // The trimmed picture is centred in the original, then moved by the offset. An original of 100
    // x 80 with a 60 x 40 region and offset (10, -5) at scale 1 gives x from 30 to 90 and y from
    // 15 to 55. Flipped in x, the offset becomes -10 and x runs from 10 to 70, the mirror image
    // within the 100.
    float x0 = ((orig.width - r.size.width) / 2 + off.x) * k;
    float y0 = ((orig.height - r.size.height) / 2 + off.y) * k;
    float x1 = x0 + r.size.width * k, y1 = y0 + r.size.height * k;
    out.pos[BL] = {x0, y0};
    out.pos[BR] = {x1, y0};
    out.pos[TL] = {x0, y1};
    out.pos[TR] = {x1, y1};

    // Texture pixels of each corner (origin top left); a turned frame is stored rotated
    // 90° clockwise, so its top edge runs down the region's right side.
    float tx = r.origin.x, ty = r.origin.y, w = r.size.width, h = r.size.height;
    Vec2 px[4];
    // A 60 x 40 picture stored turned at (10, 20) covers 40 x 60 pixels: its top left corner is at
    // (50, 20) and its top right at (50, 80).
    if (_frame->isRotated()) {
        px[BL] = {tx, ty};
        px[BR] = {tx, ty + w};
        px[TL] = {tx + h, ty};
        px[TR] = {tx + h, ty + w};
    } else {
        px[BL] = {tx, ty + h};
        px[BR] = {tx + w, ty + h};
        px[TL] = {tx, ty};
        px[TR] = {tx + w, ty};
    }
    // Swapping the corners of the picture as shown, after the turn is resolved, lets the same
    // swaps serve turned and upright frames.
    if (_flipX) {
        std::swap(px[BL], px[BR]);
        std::swap(px[TL], px[TR]);
    }
    if (_flipY) {
        std::swap(px[BL], px[TL]);
        std::swap(px[BR], px[TR]);
    }
    float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
    // A texture without a size gives zero coordinates instead of a division by zero.
    for (int i = 0; i < 4; ++i) out.tex[i] = (tw > 0 && th > 0) ? Vec2(px[i].x / tw, px[i].y / th) : Vec2();
}

// Leaves textureRect, textureRotated and nearest alone; a caller that needs them sets them itself,
// as Sprite::draw does.
void fillQuadCommand(QuadCommand& cmd, const Node& node, const AffineTransform& nodeToWorld, const SpriteQuad& quad,
                     const Texture* texture, const BlendFunc& blend) {
    for (int i = 0; i < 4; ++i) {
        cmd.corners[i] = nodeToWorld.apply(quad.pos[i]);
        cmd.texCoords[i] = quad.tex[i];
    }
    cmd.texture = texture;
    cmd.textureId = texture ? texture->id() : 0;
    cmd.color = node.getDisplayedColor();
    cmd.opacity = node.getDisplayedOpacity();
    cmd.blend = blend;
    cmd.nodeId = node.id();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const SpriteQuad* q = currentQuad();
    // Leaving before emplaceQuad keeps an empty sprite from adding a blank command.
    if (!q) return;
    QuadCommand& cmd = renderer.emplaceQuad();
    fillQuadCommand(cmd, *this, nodeToWorld, *q, getTexture(), _blend);
    // The cached region is current only because currentQuad ran above.
    cmd.textureRect = _quadCache.region;
    cmd.textureRotated = _frame->isRotated();
    cmd.nearest = _pixelated;
}

}  // namespace bw
