/*
 * Decides who answers board events: an installed host first, otherwise an adapter that forwards to
 * the current battle's board. The adapter stores no board but looks it up on each call, so one
 * static object serves successive battles.
 */
#include "battle/events/BoardEventHost.h"

#include "battle/CurrentBattle.h"
#include "battle/GameBoard.h"

namespace {

// Not owned: a host must stay alive until another one, or null, replaces it.
BoardEventHost* g_installed = nullptr;

// The running board as the events see it.
class RunningBoard : public BoardEventHost {
public:
    IntrusivePtr<Unit> createCreep(const std::string& name, const RouteLane& lane, const bw::Vec2& position,
                                   unsigned cost, float rate) override {
        GameBoard* board = CurrentBattle::board();
        return board ? board->createCreep(name, lane, position, cost, rate) : nullptr;
    }
    void onPlayerDamaged(int lives) override {
        if (GameBoard* board = CurrentBattle::board()) board->onPlayerDamaged(lives);
    }
};

}  // namespace

BoardEventHost* BoardEventHost::current() {
    if (g_installed) return g_installed;
    static RunningBoard running;
    return CurrentBattle::exists() && CurrentBattle::board() ? &running : nullptr;
}

BoardEventHost* BoardEventHost::setCurrent(BoardEventHost* host) {
    BoardEventHost* previous = g_installed;
    g_installed = host;
    return previous;
}
