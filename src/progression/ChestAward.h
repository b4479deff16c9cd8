#pragma once
// The awards a chest can hold, read from "ini/chest.xml", and the weighted pick of one.
// "award" pays money like a quest's money award (amounts doubled when read), "awardgear"
// gives `count` items of one gear.
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

struct ChestAward {
    static constexpr const char* kPath = "ini/chest.xml";

    std::string type;  // "award" or "awardgear"
    float probability = 0;
    int crystal = 0, gold = 0, silver = 0;
    std::string gearName;
    int gearLevel = 0;
    int count = 1;

    bool isGear() const { return type == "awardgear"; }
    // The counter a money award pays into: 1 crystal, 6 gold, 0 silver.
    int moneyKind() const;
    int moneyValue() const;
    // Gear: whether all `count` items fit (an idle equal stack takes them all, otherwise
    // one free place is needed). Money always fits.
    bool fits() const;
    // Pays the award; a gear award that does not fit adds nothing and returns false.
    bool apply() const;

    // False (logged) for an unknown type.
    bool load(const pugi::xml_node& element);
};

// Every award of the chest file, in file order; an unknown type is skipped (logged).
std::vector<ChestAward> loadChestAwards(const std::string& path = ChestAward::kPath);

// Picks an index with a chance proportional to its weight (negative weights count as 0),
// drawing once from `uniform01` (values in [0, 1)). -1 (logged) when there is nothing to
// pick: no awards, or no positive weight.
int pickChestAward(const std::vector<ChestAward>& awards, const std::function<double()>& uniform01);
