/*
 * Cuts a sprite's quad into the pieces that a percentage leaves visible and queues them as quad
 * commands. The setters clamp their input, so drawing can rely on a midpoint inside the unit
 * square. draw works in normalised sprite coordinates: a bar becomes one rectangle, a partial
 * radial sweep a fan of triangles. emit then maps each piece onto the sprite's positions and
 * texture coordinates alike.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Renderer.h"

namespace bw {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// NaN needs its own test because std::clamp would hand it back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

IntrusivePtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    IntrusivePtr<ProgressTimer> p = make_intrusive<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void ProgressTimer::setSprite(Sprite* sprite) {
    // The content size is taken at this call; a sprite resized later needs setSprite again for the
    // timer to match.
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) {
    _percentage = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

// At 50 percent with midpoint (0, 0.5) and rate (1, 0), x starts as -0.25..0.25 and slides to
// 0..0.5, while y stays 0..1: the left half shows.
Rect ProgressTimer::getBarRegion() const {
    float alpha = _percentage / 100.0f;
    // Along an axis the shown length is 1 at rate 0 and `alpha` at rate 1, centred on the
    // midpoint and slid back inside the sprite where it would stick out.
    float len[2] = {(1 - _barChangeRate.x) + alpha * _barChangeRate.x, (1 - _barChangeRate.y) + alpha * _barChangeRate.y};
    float mid[2] = {_midpoint.x, _midpoint.y};
    float lo[2], hi[2];
    for (int a = 0; a < 2; ++a) {
        lo[a] = mid[a] - len[a] / 2;
        hi[a] = mid[a] + len[a] / 2;
        if (lo[a] < 0) {
            hi[a] -= lo[a];
            lo[a] = 0;
        }
        if (hi[a] > 1) {
            lo[a] -= hi[a] - 1;
            hi[a] = 1;
        }
        lo[a] = clamp01(lo[a]);
        hi[a] = clamp01(hi[a]);
    }
    return Rect(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
}

void ProgressTimer::emit(Renderer& renderer, const AffineTransform& nodeToWorld, const SpriteQuad& q, const Vec2* pts,
                         int count) const {
    // BL is the origin and the edges to BR and TL are the axes, so TR is not read and the quad is
    // taken as a parallelogram.
    auto at = [&](const Vec2* v, const Vec2& n) {
        return v[BL] + (v[BR] - v[BL]) * n.x + (v[TL] - v[BL]) * n.y;
    };
    // Polygon points in order BL, BR, TL, TR (a triangle repeats its last point).
    const int order[4] = {0, 1, 2, count == 4 ? 3 : 2};
    SpriteQuad piece;
    for (int i = 0; i < 4; ++i) {
        piece.pos[i] = at(q.pos, pts[order[i]]);
        piece.tex[i] = at(q.tex, pts[order[i]]);
    }
    QuadCommand cmd;
    fillQuadCommand(cmd, *this, nodeToWorld, piece, _sprite->getTexture(), _sprite->getBlendFunc());
    const Color3B& own = getDisplayedColor();
    // The sprite is not drawn itself, so its colour and opacity are multiplied in here: 128 over
    // 128 gives 64.
    const Color3B& sc = _sprite->getColor();
    cmd.color = Color3B(static_cast<uint8_t>(own.r * sc.r / 255), static_cast<uint8_t>(own.g * sc.g / 255),
                        static_cast<uint8_t>(own.b * sc.b / 255));
    cmd.opacity = static_cast<uint8_t>(getDisplayedOpacity() * _sprite->getOpacity() / 255);
    if (SpriteFrame* f = _sprite->getSpriteFrame()) {
        cmd.textureRect = f->getTextureRegion();
        cmd.textureRotated = f->isRotated();
    }
    cmd.nearest = _sprite->isPixelated();
    renderer.addQuad(cmd);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    SpriteQuad q;
    if (!_sprite || !_sprite->getQuad(q) || _percentage <= 0) return;

    if (_type == Type::BAR || _percentage >= 100) {
        Rect r = _type == Type::BAR ? getBarRegion() : Rect(0, 0, 1, 1);
        if (r.size.width <= 0 || r.size.height <= 0) return;
        Vec2 pts[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMinX(), r.getMaxY()},
                       {r.getMaxX(), r.getMaxY()}};
        emit(renderer, nodeToWorld, q, pts, 4);
        return;
    }

    // Radial: a fan of triangles from the midpoint over the swept part of the square.
    const float sweep = kTwoPi * _percentage / 100.0f;
    const float sx = _reverse ? -1.0f : 1.0f;
    const Vec2 c = _midpoint;
    // Angle 0 points up and grows towards +x; sx = -1 mirrors the sweep to run the other way.
    auto dir = [&](float a) { return Vec2(sx * std::sin(a), std::cos(a)); };
    // Follows the ray from the midpoint to the nearest side of the square. Directions almost
    // parallel to a side skip it, which avoids dividing by nearly zero.
    auto hit = [&](float a) {
        Vec2 d = dir(a);
        float t = std::numeric_limits<float>::max();
        const float eps = 1e-6f;
        if (d.x > eps) t = std::min(t, (1 - c.x) / d.x);
        if (d.x < -eps) t = std::min(t, -c.x / d.x);
        if (d.y > eps) t = std::min(t, (1 - c.y) / d.y);
        if (d.y < -eps) t = std::min(t, -c.y / d.y);
        return c + d * t;
    };
    struct Corner {
        float angle;
        Vec2 p;
    };
    std::vector<Corner> corners;
    for (const Vec2& p : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        Vec2 d = p - c;
        // A midpoint lying on this corner gives it no direction, and the fan needs no rim point
        // there.
        if (d.lengthSquared() == 0) continue;
        // The swapped arguments measure from the upward axis, matching dir; negative results move
        // up a turn to allow comparison with the sweep.
        float a = std::atan2(sx * d.x, d.y);
        if (a < 0) a += kTwoPi;
        if (a > 0 && a < sweep) corners.push_back({a, p});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& l, const Corner& r) { return l.angle < r.angle; });
    std::vector<Vec2> rim;
    rim.push_back(hit(0));
    for (const Corner& k : corners) rim.push_back(k.p);
    rim.push_back(hit(sweep));
    // At 50 percent around the centre the rim is (0.5, 1), (1, 1), (1, 0), (0.5, 0), which makes
    // three triangles.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        Vec2 tri[3] = {c, rim[i], rim[i + 1]};
        emit(renderer, nodeToWorld, q, tri, 3);
    }
}

}  // namespace bw
