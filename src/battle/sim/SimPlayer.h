#pragma once
// The scripted player: carries out one action on a battle (headless, or shown by the
// battle screen) the way the battle screen's menus would, and says why when the menus
// would not have let it through.
#include <string>
#include <vector>

#include "battle/ScriptedBattle.h"
#include "battle/sim/SimScript.h"

struct SimRefusal;

class SimPlayer {
public:
    explicit SimPlayer(ScriptedBattle& host) : _host(host) {}

    // Empty when the action was carried out (a "wave" is waiting for its icon when no
    // icon is shown); otherwise why it was refused.
    std::string apply(const SimAction& action);
    // The "wave" actions whose icon never showed before the run ended, with `reason`.
    void refuseWaitingWaveCalls(std::vector<SimRefusal>& refused, const std::string& reason) const;

private:
    // The level file's place `index`; false when there is no such place.
    bool levelPlace(int index, bw::Vec2& position) const;
    std::string build(const SimAction& action);
    std::string upgrade(const SimAction& action);
    std::string sell(const SimAction& action);
    std::string dig(const SimAction& action);
    std::string hero(const SimAction& action);

    ScriptedBattle& _host;
    std::vector<SimAction> _waveCalls;  // every "wave" taken, in order
};
