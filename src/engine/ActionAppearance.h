#pragma once
// Interval actions on a node's look: blinking, opacity and colour.
#include <cstdint>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace bw {

// Toggles visibility `times` times over the duration; the visibility the node had at
// the start comes back at the end (and when the blink is stopped early).
class Blink : public ActionInterval {
public:
    // Null for times <= 0 (logged): there would be no blink to divide the time into.
    static IntrusivePtr<Blink> create(float seconds, int times);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink(float seconds, int times) : ActionInterval(seconds), _times(times) {}

private:
    int _times;
    bool _originalVisible = true;
};

class FadeTo : public ActionInterval {
public:
    static IntrusivePtr<FadeTo> create(float seconds, uint8_t opacity);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo(float seconds, uint8_t opacity) : ActionInterval(seconds), _to(opacity) {}

protected:
    uint8_t _to;
    uint8_t _from = 255;
};

// Fades from the current opacity to fully opaque.
class FadeIn : public FadeTo {
public:
    static IntrusivePtr<FadeIn> create(float seconds);
    IntrusivePtr<Action> clone() const override;
    explicit FadeIn(float seconds) : FadeTo(seconds, 255) {}
};

// Fades from the current opacity to fully transparent.
class FadeOut : public FadeTo {
public:
    static IntrusivePtr<FadeOut> create(float seconds);
    IntrusivePtr<Action> clone() const override;
    explicit FadeOut(float seconds) : FadeTo(seconds, 0) {}
};

class TintTo : public ActionInterval {
public:
    static IntrusivePtr<TintTo> create(float seconds, uint8_t r, uint8_t g, uint8_t b);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo(float seconds, const Color3B& to) : ActionInterval(seconds), _to(to) {}

private:
    Color3B _to, _from;
};

// Adds signed offsets to each channel; the result is kept within 0..255.
class TintBy : public ActionInterval {
public:
    static IntrusivePtr<TintBy> create(float seconds, int dr, int dg, int db);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy(float seconds, int dr, int dg, int db) : ActionInterval(seconds), _dr(dr), _dg(dg), _db(db) {}

private:
    int _dr, _dg, _db;
    Color3B _from;
};

}  // namespace bw
