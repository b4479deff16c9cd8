#pragma once
// A fingerprint of a whole battle: every frame's board state (each live and dying unit by
// its board sequence, with its type, position, health and targets, plus lives and battle
// gold) folded into one 64-bit value. Two runs agree on it only when they agree on every
// frame, so it shows at once whether a change altered the game (targeting index against
// the walk, one build against another, one run against the next).
#include <cstdint>
#include <string>

class GameBoard;
class Unit;

class TraceHash {
public:
    // Folds in the board as it stands after a frame.
    void addFrame(const GameBoard& board);
    uint64_t value() const { return _hash; }
    long long frames() const { return _frames; }

    // Sixteen hexadecimal digits.
    static std::string text(uint64_t hash);

private:
    void mix(uint64_t word);
    void mixFloat(float value);
    void mixUnit(const Unit& unit);

    uint64_t _hash = 0x6a09e667f3bcc908ULL;
    long long _frames = 0;
};
