#pragma once
// Shows part of a sprite by percentage: a radial sweep (clockwise from twelve o'clock around
// the midpoint) or a bar that grows from the midpoint at a per-axis change rate.
#include "engine/ActionTargets.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace bw {

class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { RADIAL, BAR };

    // `sprite` may be null (set later with setSprite); the timer draws nothing without one.
    static IntrusivePtr<ProgressTimer> create(Sprite* sprite = nullptr);
    ProgressTimer();

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to [0, 100]; NaN reads as 0.
    void setPercentage(float percent) override;
    float getPercentage() const override { return _percentage; }
    // Normalised point in the sprite: the sweep's centre, or where a bar grows from.
    // Clamped to [0, 1] on each axis.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar only: how much each axis grows with the percentage (0 = always full, 1 = in step).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Radial only: sweep counter-clockwise.
    void setReverseDirection(bool on) { _reverse = on; }
    bool isReverseDirection() const { return _reverse; }

    // Bar only: the shown part of the sprite in normalised sprite coordinates.
    Rect getBarRegion() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    // One drawn piece: a polygon of 3 or 4 points in normalised sprite coordinates.
    void emit(Renderer& renderer, const AffineTransform& nodeToWorld, const SpriteQuad& q, const Vec2* pts,
              int count) const;

    IntrusivePtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

}  // namespace bw
