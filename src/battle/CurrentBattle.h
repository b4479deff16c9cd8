#pragma once
// The battle running now, for code that is not handed one: dynamic route points, node
// events that act on the board, units asking their battle. The battle screen and the
// headless host register themselves while they exist.
class BattleHost;
class GameBoard;

namespace CurrentBattle {

// Null when no battle runs.
BattleHost* host();
GameBoard* board();
bool exists();

// Makes (host, board) the running battle; the board also becomes the units' host.
void set(BattleHost* host, GameBoard* board);
// Forgets the battle only while `host` is still the registered one: a restart creates
// the new screen before the old one is destroyed, and the old one must not unregister
// its successor.
void release(const BattleHost* host);

}  // namespace CurrentBattle
