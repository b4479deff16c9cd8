#pragma once
// Plays a battle through the battle screen only, as a player would: every order of a
// simulator script becomes taps on the screen's own nodes (the tower place, the menu's
// buttons and its confirmation, the wave icon, the hero icon and the map point), so a
// battle played this way can be held against the simulator's run of the same script.
//
// It runs as a node of the battle scene whose per-frame update comes before the battle
// layer's, so a tap given in a frame is seen by the board in that same frame. It taps at
// most once a frame, waits for a menu to open (its opening lock) before using it, and
// starts an order only when the one before it is done. An order the screen does not let
// through (the purse too short, no free place) is dropped with its reason, as the
// simulator reports it.
#include <deque>
#include <unordered_map>
#include <string>
#include <vector>

#include "battle/sim/BattleSim.h"
#include "battle/sim/SimScript.h"
#include "core/IntrusivePtr.h"
#include "engine/Node.h"

class GameLayer;

class BattleUiPilot : public bw::Node {
public:
    // `tapsFirstWave`: a script without "wave" orders has the first wave called as soon as
    // its icon shows (later ones start when their bars fill), as the simulator's idle player.
    static IntrusivePtr<BattleUiPilot> create(GameLayer& layer, const SimScript& script);
    bool init(GameLayer& layer, const SimScript& script);

    void update(float dt) override;

    // Taps the battle screen's 2x button once the screen takes input.
    void setFastSpeed(bool on) { wantsFast = on; }

    double battleTime() const { return now; }
    int taps() const { return tapCount; }
    const std::vector<SimRefusal>& refusals() const { return refused; }
    // Orders not yet carried out (waiting for their time or their turn).
    size_t ordersLeft() const { return orders.size() + (active ? 1 : 0); }

private:
    enum class Step { start, chooseTower, confirmBuild, chooseUpgrade, chooseSell, confirmSell, chooseDig, confirmDig, heroPoint, closeMenu };

    void tapAt(const bw::Vec2& screenPoint);
    // True when a tap was given.
    bool tapNode(bw::Node* node);
    bool pressWaveIcon();
    // A chest a creep dropped waits on the field until tapped, and would catch a later tap
    // meant for a building site under it: a player picks it up when nothing else is due.
    bool pickUpChest();
    // No order other than a wave call comes within `seconds`.
    bool freeFor(double seconds) const;
    // One frame of the order under way; true when it is over (done or dropped).
    bool work();
    bool startOrder();
    bool finish(const std::string& refusal = std::string());
    bool placePoint(bw::Vec2& mapPoint) const;
    bool anyMenuOpen() const;
    // The order's time has come: its last tap may be given.
    bool due() const { return current.time <= now + 1e-9; }
    // True when no menu is open; otherwise a tap on the place the open menu belongs to,
    // once the menu has finished opening.
    bool closeMenus();

    GameLayer* layer = nullptr;
    std::deque<SimAction> orders;
    SimAction current;
    bool active = false;
    Step step = Step::start;
    double stepStarted = 0;
    int pendingWaveCalls = 0;
    bool wantsFast = false;
    double now = 0;
    int tapCount = 0;
    std::vector<SimRefusal> refused;
    // When each chest was first seen or last tapped, by its id.
    std::unordered_map<uint32_t, double> chestsSeen;
};
