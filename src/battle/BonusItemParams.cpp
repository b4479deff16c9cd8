/*
 * Reads one item's balance row into a plain struct, then spreads its count over landing points
 * with delays. Reading is all or nothing for the required fields: each is tested before it is
 * converted, and the first failure is logged and ends in an empty result. Planning works from the
 * struct alone, without the database or the save, so the same item, position and random state give
 * the same plan.
 */
#include "battle/BonusItemParams.h"

#include <algorithm>

#include "battle/BalanceRules.h"
#include "core/GeometryUtils.h"
#include "engine/Log.h"
#include "storage/DataBase.h"
#include "storage/UserData.h"

std::optional<BonusItemParams> readBonusItemParams(const std::string& itemName, const DataBase& database) {
    return readBonusItemParams(itemName, database, UserData::shared().get<int>("BonusItemLevel" + itemName, 0));
}

std::optional<BonusItemParams> readBonusItemParams(const std::string& itemName, const DataBase& database,
                                                   int playerLevel) {
    if (!balanceValueUsable(database, itemName, "maxlevel", 0)) {
        bw::logf("bonus item [%s]: no maxlevel in the database, not dropped", itemName.c_str());
        return std::nullopt;
    }
    // "maxlevel" is read from row 0 whatever the player's level. With a maxlevel of 5, player
    // level 7 selects row 4.
    const int maxLevel = database.get<int>(itemName, "maxlevel", 0);
    // A "maxlevel" of 0 (or a damaged level) must not select row -1.
    const int level = std::max(0, std::min(playerLevel, maxLevel - 1));

    for (const char* field : {"count", "radiusforcreate", "damage", "radius", "interval"}) {
        if (!balanceValueUsable(database, itemName, field, level)) {
            bw::logf("bonus item [%s]: no [%s] at level %d in the database, not dropped", itemName.c_str(),
                     field, level);
            return std::nullopt;
        }
    }
    BonusItemParams item;
    item.name = itemName;
    item.level = level;
    item.count = database.get<int>(itemName, "count", level);
    item.radiusForCreate = database.get<float>(itemName, "radiusforcreate", level);
    item.damage = database.get<float>(itemName, "damage", level);
    item.radius = database.get<float>(itemName, "radius", level);
    item.interval = database.get<float>(itemName, "interval", level);
    // A readable count may still be 0 or negative. planBonusDrops gives one point for anything
    // below 2, so without this test a count of 0 would still drop an item.
    if (item.count < 1) {
        bw::logf("bonus item [%s]: count [%d] at level %d, not dropped", itemName.c_str(), item.count, level);
        return std::nullopt;
    }
    // A missing optional field stays empty and is not logged, which keeps "not given" distinct
    // from a stored 0.
    auto optional = [&](const char* field) -> std::optional<float> {
        if (!balanceValueUsable(database, itemName, field, level)) return std::nullopt;
        return database.get<float>(itemName, field, level);
    };
    item.velocityRate = optional("velocityrate");
    item.velocityTime = optional("velocitytime");
    item.fireRate = optional("firerate");
    item.fireTime = optional("firetime");
    return item;
}

std::vector<BonusDrop> planBonusDrops(const BonusItemParams& item, const bw::Vec2& position, bw::Rand48& random) {
    std::vector<bw::Vec2> points;
    // A single item lands on the position itself and draws nothing from the random sequence.
    if (item.count < 2) {
        points.emplace_back(0.0f, 0.0f);
    } else {
        const float start = static_cast<float>(random.next31() % 360);
        computePointsByRadius(points, item.radiusForCreate, static_cast<unsigned>(item.count), start);
    }
    std::vector<BonusDrop> drops;
    drops.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        BonusDrop drop;
        // Only the offset is scaled, before the centre is added: offset (0, 40) becomes (0, 60)
        // around any position.
        drop.position = bw::Vec2(points[k].x, points[k].y * 1.5f) + position;
        drop.delay = static_cast<float>(k) * item.interval;
        drops.push_back(drop);
    }
    return drops;
}
