#pragma once
// Balance tables of the gear: timers, prices, strengths and drop weights per level, read
// once from "ini/gearparams.xml".
#include <map>
#include <string>

#include "core/Singlton.h"

class GearsBase : public Singlton<GearsBase> {
public:
    static constexpr const char* kPath = "ini/gearparams.xml";

    // One per-level table: level L reads vL × value.
    struct Table {
        float value = 1;
        std::map<int, float> levels;
    };

    void onCreate() { load(kPath); }
    // Forgets everything, then reads `path`; false (logged) when it cannot be read.
    bool load(const std::string& path);
    // Back to the empty state (tests).
    void reset();

    int timeUpgrade(int level) const;
    int timeExtract(int level) const;
    int timeAttach(int level) const;
    int costUpgrade(int level) const;
    int costSell(int level) const;

    float damage(int level) const;
    float radius(int level) const;
    float rate(int level) const;
    float crit(int level) const;
    float critvalue(int level) const;
    // The strength of a gear kind ("power" reads the damage table); 0 for an unknown kind.
    float power(const std::string& kind, int level) const;

    float probabilityDamage(int level) const;
    float probabilityRadius(int level) const;
    float probabilityRate(int level) const;
    float probabilityCrit(int level) const;
    float probabilityCritvalue(int level) const;
    float probabilityOf(const std::string& kind, int level) const;

    float baseDamage() const { return _baseDamage; }
    float baseRadius() const { return _baseRadius; }
    float baseRate() const { return _baseRate; }
    float baseCrit() const { return _baseCrit; }
    float baseCritvalue() const { return _baseCritvalue; }
    float base(const std::string& kind) const;

    unsigned maxLevel() const { return _maxLevel; }
    unsigned defaultInventoryCapacity() const { return _inventoryCapacity; }
    unsigned expandInventoryValue() const { return _inventoryExpand; }
    // The largest drop weight over all kinds and levels.
    float probability() const { return _probability; }
    // False when the weights cannot produce a gear (largest below 1, or none positive);
    // the award then gives nothing instead of dividing by zero or drawing for ever.
    bool hasDropWeights() const { return _dropWeightsUsable; }

    bool isLevelValid(int level) const { return level >= 1 && level <= static_cast<int>(_maxLevel); }

    // Price of finishing a timer at once: 10 × √(seconds ÷ 60), truncated.
    int costRate(int seconds) const;
    // Price of the next inventory expansion, from the current capacity.
    int costExpandInventory() const;
    int costExpandInventory(int capacity) const;

private:
    float lookup(const Table& table, int level, const char* tableName) const;
    float lookup(const char* tableName, int level) const;

    std::map<std::string, Table> _tables;  // by element name; powers as "powers/<kind>"
    float _baseDamage = 1, _baseRadius = 1, _baseRate = 1, _baseCrit = 0, _baseCritvalue = 1;
    unsigned _maxLevel = 0;
    unsigned _inventoryCapacity = 0;
    unsigned _inventoryExpand = 0;
    float _probability = 0;
    bool _dropWeightsUsable = false;
};
