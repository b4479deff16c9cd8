/*
 * Turns each frame into a sequence of 64-bit words and folds them one after another into a running
 * hash, so order counts as well as content. Each list is preceded by its length, which marks where
 * the live units end and the dying ones begin.
 */
#include "battle/sim/TraceHash.h"

#include <cstdio>
#include <cstring>

#include "battle/GameBoard.h"
#include "battle/ScoreCounter.h"

void TraceHash::mix(uint64_t word) {
    // A multiply-xorshift step: cheap, and every input bit reaches every output bit.
    _hash ^= word + 0x9e3779b97f4a7c15ULL + (_hash << 6) + (_hash >> 2);
    _hash *= 0xff51afd7ed558ccdULL;
    _hash ^= _hash >> 33;
}

void TraceHash::mixFloat(float value) {
    uint32_t bits = 0;
    // Copies the exact bit pattern, so 0.0f and -0.0f hash differently although they compare
    // equal.
    std::memcpy(&bits, &value, sizeof bits);
    mix(bits);
}

void TraceHash::mixUnit(const Unit& unit) {
    mix(unit.getBoardSequence());
    mix(static_cast<uint64_t>(static_cast<int64_t>(unit.getType())));
    mixFloat(unit.getPositionX());
    mixFloat(unit.getPositionY());
    mixFloat(unit.getCurrentHealth());
    const auto& targets = unit.getTargets();
    mix(targets.size());
    // An empty target slot still adds a word, all ones, so its place in the list counts.
    for (const UnitPointer& target : targets) mix(target ? target->getBoardSequence() : ~0ULL);
}

void TraceHash::addFrame(const GameBoard& board) {
    ++_frames;
    const ScoreCounter& counters = ScoreCounter::shared();
    mix(static_cast<uint64_t>(_frames));
    mix(static_cast<uint64_t>(static_cast<int64_t>(counters.getMoney(ScoreCounter::kLives))));
    mix(static_cast<uint64_t>(static_cast<int64_t>(counters.getMoney(ScoreCounter::kBattleGold))));
    mix(board.units().size());
    for (const UnitPointer& unit : board.units()) mixUnit(*unit);
    mix(board.dyingUnits().size());
    for (const UnitPointer& unit : board.dyingUnits()) mixUnit(*unit);
}

std::string TraceHash::text(uint64_t hash) {
    // Sixteen digits and the terminating zero.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}
