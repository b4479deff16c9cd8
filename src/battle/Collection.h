#pragma once
// The best result (stars) of every level, kept in the user data, and the dynamic
// difficulty factor derived from it: players who win well meet tougher creeps, players
// who keep replaying the newest level meet weaker ones.
#include <map>

#include "core/Singlton.h"

class Collection : public Singlton<Collection> {
public:
    static constexpr const char* kKey = "Collection_levelsresults";

    // Reads the stored results and joins the user data's full reset.
    void onCreate();
    // Reads the stored results again (tests, after the user data changed under us).
    void reset();

    // The creeps' health factor for a level (see the .cpp for the rule).
    float complexityLevel(int levelIndex);
    // Keeps the better of the stored and the new result and writes the whole map back.
    void levelResult(int levelIndex, int result);
    // The stored result; 0 when none.
    int result(int levelIndex) const;

private:
    friend class Singlton<Collection>;
    Collection() = default;
    void load();
    void store();

    std::map<int, int> _results;
};
