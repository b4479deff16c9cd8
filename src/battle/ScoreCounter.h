#pragma once
// Every amount the player owns: battle gold, gold, lives, fuel, the fuel timer, stars and
// the bonus purse. Values are kept sealed (enciphered together with a check word) in
// memory and in the save file, so a save edited by hand reads as 0 instead of a fortune.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "core/Observer.h"
#include "core/Singlton.h"

class ScoreCounter : public Singlton<ScoreCounter> {
public:
    enum Id : int {
        kBattleGold = 0,  // not persisted
        kGold = 1,
        kLives = 2,  // not persisted
        kFuel = 3,
        kFuelTimer = 4,
        kStars = 5,
        kBonusGold = 6,  // spendable in battle after the battle gold
    };
    static constexpr int kCounters = 7;

    using Listeners = Observer<ScoreCounter, void(int)>;

    // Restores the persisted counters and joins the user data's full reset (which sets the
    // wallet to 0).
    void onCreate();

    // 0 for a counter never set.
    int getMoney(int id) const;
    // All three go through one change: the new value (kept within the int range) is
    // sealed, the counter's listeners are told, and when `persist` it is written to the
    // user data, which is then saved.
    void addMoney(int id, int amount, bool persist);
    void subMoney(int id, int amount, bool persist);
    void setMoney(int id, int value, bool persist);

    // The listeners of one counter (created empty on first use).
    Listeners& observer(int id);

    // Forgets every value and listener and restores from the user data, as a new process
    // would (between tests, after swapping the save folder).
    void reset();

    // The sealed words of a counter as held in memory.
    std::pair<uint32_t, uint32_t> sealed(int id) const;

    // Bumped by every change of any counter and by every reset, in any instance: a reader
    // that saw a value at one count may keep it while the count stays, instead of
    // unsealing it again on every frame.
    static uint64_t changeCount() { return _changeCount; }

private:
    friend class Singlton<ScoreCounter>;
    ScoreCounter() { ++_changeCount; }

    void change(int id, long long delta, bool persist);
    void restore();

    std::map<int, std::pair<uint32_t, uint32_t>> _values;
    static inline uint64_t _changeCount = 0;
    std::map<int, Listeners> _observers;
};
