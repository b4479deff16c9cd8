#pragma once
// The simulator's built-in player, for levels without a script and for a first look at a
// new level. It plays through SimPlayer, so the menus' rules apply to it exactly as to a
// script, and it writes down what it did as script actions.
//
// Its plan, looked at twice a second of battle time:
// - build: the open places are ranked by how much road a tower there would see; it
//   builds on the best free one, choosing the tower kind that covers the most road
//   per gold (kinds that cannot shoot flyers see no sky road), and waits for the gold
//   when it is short;
// - upgrade: once every place worth a tower has one, the tower seeing the most road at
//   the lowest level goes up first; closed places worth a tower are dug open then;
// - waves (looked at every frame): the first wave is called as soon as its icon shows,
//   every later one early (for its bonus) when its icon shows and no creep is left;
// - hero: sent to the creep nearest its post when one comes within reach of it, and
//   back to its post when none is left there.
#include <string>
#include <vector>

#include "battle/HeadlessBattleHost.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimPlayer.h"
#include "battle/sim/SimScript.h"

class Autopilot {
public:
    Autopilot(HeadlessBattleHost& host, SimPlayer& player);

    // Looks at the battle at `now` (seconds) and acts; refused actions are appended.
    void step(double now, std::vector<SimRefusal>& refused);
    // What it carried out, in order, with the times it did so.
    const std::vector<SimAction>& played() const { return _played; }

private:
    struct Kind {
        std::string name;
        bool hitsSky = false;
        bool hitsEarth = true;
        float radius = 0;
    };
    struct Place {
        int index = -1;     // in the level file
        bw::Vec2 position;
        float rateRadius = 1;
        float bestCoverage = 0;  // road seen by the kind that sees most from here
    };

    void plan();
    // Road length (in samples) within `radius` of `at` that a tower of `kind` can shoot at.
    float coverage(const bw::Vec2& at, float radius, const Kind& kind) const;
    bool act(const SimAction& action, std::vector<SimRefusal>& refused);
    bool tryBuild(double now, std::vector<SimRefusal>& refused);
    bool tryUpgrade(double now, std::vector<SimRefusal>& refused);
    bool tryDig(double now, std::vector<SimRefusal>& refused);
    void callWave(double now, std::vector<SimRefusal>& refused);
    void guide(double now, std::vector<SimRefusal>& refused);

    HeadlessBattleHost& _host;
    SimPlayer& _player;
    bool _planned = false;
    double _nextLook = 0;
    std::vector<Kind> _kinds;
    std::vector<Place> _places;  // best first
    // Points along every route's main lane, with the lane's layer.
    std::vector<std::pair<bw::Vec2, UnitLayer>> _road;
    float _worthCoverage = 0;
    bool _heroHomeKnown = false;
    bw::Vec2 _heroHome;
    bw::Vec2 _heroSentTo;
    double _nextHeroLook = 0;
    std::vector<SimAction> _played;
};
