/*
 * Keeps the running battle as two plain pointers, set and cleared together, without owning either
 * object.
 */
#include "battle/CurrentBattle.h"

#include "battle/GameBoard.h"

namespace {
BattleHost* g_host = nullptr;
GameBoard* g_board = nullptr;
}  // namespace

namespace CurrentBattle {

BattleHost* host() { return g_host; }
GameBoard* board() { return g_board; }
bool exists() { return g_host != nullptr; }

void set(BattleHost* host, GameBoard* board) {
    g_host = host;
    g_board = board;
    UnitHost::setCurrent(board);
}

void release(const BattleHost* host) {
    if (!host || host != g_host) return;
    // The units' host is cleared only if it is still this board; one set elsewhere since then
    // stays.
    if (UnitHost::current() == g_board) UnitHost::setCurrent(nullptr);
    g_host = nullptr;
    g_board = nullptr;
}

}  // namespace CurrentBattle
