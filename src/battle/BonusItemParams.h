#pragma once
// The balance values of a consumable item dropped on the map, looked up in the game
// database at the item's level, and the points and times of its drops.
#include <optional>
#include <string>
#include <vector>

#include "battle/RouteTypes.h"
#include "engine/Geometry.h"
#include "engine/Random.h"

class DataBase;

// An item is only dropped this close to a route of its layer.
inline constexpr float kBonusItemRouteDistance = 70.0f;

struct BonusItemParams {
    std::string name;
    int level = 0;  // the database row used
    int count = 0;  // items per drop, at least 1
    float radiusForCreate = 0;
    float damage = 0;
    float radius = 0;
    float interval = 0;  // seconds between the items of one drop
    // Present only when the database has them for this item.
    std::optional<float> velocityRate, velocityTime, fireRate, fireTime;
};

// The item's values at the smaller of the player's level for it (user data
// "BonusItemLevel" + name) and "maxlevel" - 1, never below 0. None (logged) when the
// database lacks the item, its "maxlevel", or any required value at that row.
std::optional<BonusItemParams> readBonusItemParams(const std::string& itemName, const DataBase& database);
// The same with the player's level given.
std::optional<BonusItemParams> readBonusItemParams(const std::string& itemName, const DataBase& database,
                                                   int playerLevel);

struct BonusDrop {
    bw::Vec2 position;
    float delay = 0;  // 0: at once
};
// Where and when each item of one drop at `position` lands: one point for a count below
// 2, otherwise `count` points on a circle of "radiusforcreate" flattened vertically by
// 1.5, starting at a random whole degree, item k after k x interval seconds.
std::vector<BonusDrop> planBonusDrops(const BonusItemParams& item, const bw::Vec2& position,
                                      bw::Rand48& random = bw::gameRandom());
