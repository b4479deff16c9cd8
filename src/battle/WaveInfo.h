#pragma once
// One wave: a queue of creeps, each with its own name, wait, bounty, lane, route and
// health multiplier. Entry k of every list belongs to creep k; the front creep leaves
// all lists at once when it is emitted.
#include <cstddef>
#include <deque>
#include <string>

#include "battle/RouteTypes.h"

struct WaveInfo {
    std::deque<std::string> names;
    std::deque<float> delays;  // wait before creep k; entry 0 is the wait after the wave starts
    std::deque<unsigned> scores;  // bounty of creep k
    std::deque<RouteSubType> subtypes;
    std::deque<int> routeIndexes;  // route position, see getRandomRoute
    std::deque<float> healthRates;
    UnitLayer type = UnitLayer::earth;  // "routetype", for the route markers
    int index = 0;                      // among the waves that are not "dev"
    float timer = 0;                    // seconds until the next creep
    float nextTimer = 0;                // the last value given to `timer`

    void append(const std::string& name, float delay, unsigned score, RouteSubType subtype, int routeIndex,
                float healthRate);
    void popFront();
    size_t size() const { return names.size(); }
    bool empty() const { return names.empty(); }
    // The sum of every wait of the wave.
    float duration() const;
};

// The values of a wave element that uses a template file.
struct WaveOverlay {
    float delay = 0;       // pause between repetitions
    float healthRate = 0;  // non-zero replaces the template's
    float score = 0;       // non-zero replaces the template's
    int routeIndex = 0;    // always used
    int count = 1;         // repetitions, at least 1
    std::string name;      // non-empty replaces the template's
};

// A bounty read as a float and kept as a whole amount: truncated, never below 0 (a
// negative value would otherwise wrap to an enormous unsigned bounty).
unsigned scoreFromFloat(float score);
