#pragma once
// Which gear items sit on which tower type, and the parameter factors they give that
// tower type in battle.
//
// For the unit model: a tower of type T multiplies damage and elemental rates by
// getDamage(T), its radius by getRadius(T), divides shot delay and charging time by
// getRate(T), adds getCrit(T) to its crit chance and multiplies its crit value by
// getCritvalue(T). Without gear these are the base values (1, 1, 1, 0, 1).
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "core/Singlton.h"
#include "progression/GearItem.h"

class TowerEquipment : public Singlton<TowerEquipment> {
public:
    // Followed by the tower type name: the ids of its items joined by commas.
    static constexpr const char* kKeyPrefix = "TowerEquipment_";

    void onCreate();
    // Reads the attached ids of every catalogue tower from the store.
    void load();

    // Attaches at once; refused (logged) for an item that is attached already.
    void add(const std::string& tower, const GearItemPtr& item);
    // Starts the timed extraction; the item works until it completes.
    void remove(const std::string& tower, const GearItemPtr& item);
    void getEquipment(const std::string& tower, std::list<GearItemPtr>& out) const;
    bool isExist(const std::string& tower, const std::string& kind) const;
    // Level of the first item of that kind on the tower, or 0.
    int find(const std::string& tower, const std::string& kind) const;

    float getDamage(const std::string& tower) const;
    float getRadius(const std::string& tower) const;
    float getRate(const std::string& tower) const;
    float getCrit(const std::string& tower) const;
    float getCritvalue(const std::string& tower) const;
    // The same by gear kind ("power", "rate", "radius", "crit", "critvalue").
    float getFactor(const std::string& tower, const std::string& kind) const;

    // Writes every tower's id list and saves the store.
    void flush();
    // Empties the map and loads it again from the store.
    void clear();

private:
    void attach(const std::string& tower, const GearItemPtr& item);
    void onTimeChanged(GearItem* item, float remaining);
    void writeKeys() const;

    std::map<std::string, std::list<GearItemPtr>> _equipment;
    uint32_t _observerKey = 0;
    bool _loading = false;
};
