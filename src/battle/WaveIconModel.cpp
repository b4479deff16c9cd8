/*
 * Runs two clocks for the icon of an announced wave: `_elapsed` decides when it shows and what a
 * press pays, `_barTime` when the bar is full. advance() moves both, while setActive() raises only
 * the first and so can lower the bonus. refusal() gates both press() and bonusNow().
 */
#include "battle/WaveIconModel.h"

#include <algorithm>

#include "battle/WaveGenerator.h"

WaveIconModel::WaveIconModel(float total, float cooldown)
    : _total(total), _showAfter(showTime(total, cooldown)) {
    advance(0);  // the immediate frame of a new icon: still hidden
}

float WaveIconModel::showTime(float total, float cooldown) { return std::min(total, cooldown); }

bool WaveIconModel::advance(float dt) {
    // Tested before `dt` is added: with a show time of 1 and steps of 0.5, the fourth frame sees
    // 1.5 and shows the icon.
    _shown = _elapsed > _showAfter;
    _elapsed += dt;
    if (!hasCountdown() || _barFull) return false;
    _barTime += dt;
    if (_barTime < _total) return false;
    _barFull = true;
    return !_spent && !_closed;
}

void WaveIconModel::setActive() { _elapsed = std::max(_elapsed, _showAfter); }

float WaveIconModel::barProgress() const {
    if (!hasCountdown()) return 1.0f;
    return std::clamp(_barTime / _total, 0.0f, 1.0f);
}

const char* WaveIconModel::refusal() const {
    if (_closed) return "the level has ended";
    if (_spent) return "the wave has started";
    if (!_shown) return "the icon is hidden";
    return nullptr;
}

int WaveIconModel::bonusNow(int maxScoreForStartWave) const {
    if (refusal()) return 0;
    return WaveGenerator::earlyStartBonus(maxScoreForStartWave, _elapsed, _total);
}

std::optional<int> WaveIconModel::press(int maxScoreForStartWave) {
    if (refusal()) return std::nullopt;
    // Must come before `_spent` is set, as bonusNow() gives 0 for a spent icon.
    const int bonus = bonusNow(maxScoreForStartWave);
    _spent = true;
    return bonus;
}
