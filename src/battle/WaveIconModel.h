#pragma once
// The rules of the icon that announces the next wave, without a window: when it shows,
// how far its bar has filled, what pressing it pays and when a full bar starts the wave
// by itself. The battle screen's wave icon node and the headless host both keep one per
// icon, so that a simulated battle and a played one start their waves alike.
//
// How a screen wraps it: the node makes the model when the wave is announced (the model
// takes its one immediate frame then), calls advance(dt) from its per-frame update and
// sets its own visibility from isShown() and its radial bar from barProgress(); when
// advance() reports the bar full, or a tap arrives while press() accepts it, the node
// hands the wave start to the battle layer, which pays the bonus press() returned (or
// nothing, for a full bar) and resumes the waves. setActive() and close() are forwarded
// from the battle layer (the board is clear / the level has ended).
#include <optional>

class WaveIconModel {
public:
    // A countdown not above this is none: the icon waits for a tap and pays no bonus.
    static constexpr float kNoCountdown = 0.001f;

    // `total`: the wave's pre-delay, after which the bar is full; `cooldown`: the level's
    // "wave_cooldown", after which the icon shows even while the countdown runs.
    WaveIconModel(float total, float cooldown);

    // When an icon shows itself: after the smaller of its pre-delay and the cooldown.
    static float showTime(float total, float cooldown);

    // One frame of `dt` seconds. The frame shows the icon when the time spent before it
    // is past the show time (so a new icon is first drawn a frame after that); the bar
    // fills with the same frames. True on the one frame the bar becomes full, unless the
    // icon was pressed or closed before: the wave then starts by itself (paying nothing).
    bool advance(float dt);
    // The previous wave has emitted its last creep and the board is clear: the icon is
    // past its show time at once. The bar keeps its own pace.
    void setActive();
    // The level has ended: the icon neither takes a press nor starts its wave any more.
    void close() { _closed = true; }

    bool isShown() const { return _shown && !_closed; }
    // Whether the wave starts by itself when the bar fills (false without countdown).
    bool hasCountdown() const { return _total > 0; }
    // 0..1; a full bar from the start when there is no countdown.
    float barProgress() const;

    // The player presses the icon now: the gold it pays, or none when the press is
    // refused (refusal() says why: hidden, pressed before, or the level over). An
    // accepted press uses the icon up. (A full bar's icon is gone from the screen; one
    // kept, as in tests that start every wave by hand, pays nothing.)
    std::optional<int> press(int maxScoreForStartWave);
    // Why a press now would be refused; null when it would be taken.
    const char* refusal() const;
    // What a press now would pay (0 when it would be refused).
    int bonusNow(int maxScoreForStartWave) const;

    float elapsed() const { return _elapsed; }
    float total() const { return _total; }
    float showAfter() const { return _showAfter; }
    // Pressed.
    bool isSpent() const { return _spent; }
    bool isBarFull() const { return _barFull; }
    bool isClosed() const { return _closed; }

private:
    float _total;
    float _showAfter;
    float _elapsed = 0;  // raised by setActive: what a press pays is reckoned from it
    float _barTime = 0;  // the bar's own clock
    bool _shown = false;
    bool _spent = false;
    bool _barFull = false;
    bool _closed = false;
};
