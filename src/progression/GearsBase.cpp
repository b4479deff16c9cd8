/*
 * Loads the gear tables from XML and answers lookups of times, costs, powers and drop weights by
 * level. load resets everything, reads the maximum level, then fills _tables under keys such as
 * "timeupgrade" or "powers/damage"; the getters go through lookup with those same keys. Each
 * result is the level's entry times the table's common factor, and 0 for a level out of range.
 * load also finds the largest drop weight, which rollTheDiceForGear uses as the scale of its
 * draws.
 */
#include "progression/GearsBase.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "battle/XmlAttributes.h"
#include "engine/Log.h"
#include "progression/GearKinds.h"
#include "progression/InventoryGear.h"
#include "storage/DataDoc.h"

namespace {

constexpr const char* kContext = "gearparams";
// These names are both the XML element names and the keys in _tables, so the getters below must
// spell them the same way, "costcell" included.
constexpr const char* kLevelTables[] = {"timeupgrade", "timeextract", "timeattach", "costupgrade", "costcell"};
// Child names of "powers", "probabilities" and "base"; "damage" belongs to the kind "power".
constexpr const char* kParamNames[] = {"damage", "rate", "radius", "crit", "critvalue"};

// A negative number cast to unsigned would become huge, and as a maximum level it would make
// readTable loop almost without end.
unsigned attrUnsigned(const pugi::xml_node& element, const char* name) {
    const int value = attrInt(element, name, 0, kContext);
    if (value < 0) {
        bw::logf("gearparams: negative value [%d] in attribute [%s], 0 used", value, name);
        return 0;
    }
    return static_cast<unsigned>(value);
}

// Reads attributes v1 to v<maxLevel>; with a maximum of 3 these are v1, v2 and v3. A missing entry
// counts as 0 and a missing factor as 1.
GearsBase::Table readTable(const pugi::xml_node& element, unsigned maxLevel) {
    GearsBase::Table table;
    table.value = attrFloat(element, "value", 1.f, kContext);
    for (unsigned level = 1; level <= maxLevel; ++level) {
        std::string name = "v";
        name += std::to_string(level);
        table.levels[static_cast<int>(level)] = attrFloat(element, name.c_str(), 0.f, kContext);
    }
    return table;
}

}  // namespace

// The values left here are what a failed load leaves in force: neutral base values, no tables and
// no usable drop weights.
void GearsBase::reset() {
    _tables.clear();
    _baseDamage = _baseRadius = _baseRate = _baseCritvalue = 1;
    _baseCrit = 0;
    _maxLevel = _inventoryCapacity = _inventoryExpand = 0;
    _probability = 0;
    _dropWeightsUsable = false;
}

bool GearsBase::load(const std::string& path) {
    reset();
    XmlDocPointer doc = loadDoc("", path);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) {
        bw::logf("cannot load xmlfile by path [%s]; gear has no effect and no tables", path.c_str());
        return false;
    }
    // The maximum level has to be read before the tables, because readTable uses it to decide how
    // many entries to fetch.
    _maxLevel = attrUnsigned(root, "maxlevel");
    _inventoryCapacity = attrUnsigned(root, "inventorycapacity");
    _inventoryExpand = attrUnsigned(root, "inventoryexpand");

    for (const char* name : kLevelTables) _tables[name] = readTable(root.child(name), _maxLevel);
    for (const char* group : {"powers", "probabilities"}) {
        pugi::xml_node parent = root.child(group);
        for (const char* name : kParamNames)
            _tables[std::string(group) + "/" + name] = readTable(parent.child(name), _maxLevel);
    }

    // A missing base element keeps the neutral value (crit 0): a default of 1 there would
    // make every tower crit on every hit.
    pugi::xml_node base = root.child("base");
    auto readBase = [&](const char* name, float& field) {
        if (pugi::xml_node element = base.child(name)) field = attrFloat(element, "v", 1.f, kContext);
    };
    readBase("damage", _baseDamage);
    readBase("radius", _baseRadius);
    readBase("rate", _baseRate);
    readBase("crit", _baseCrit);
    readBase("critvalue", _baseCritvalue);

    bool anyPositive = false;
    _probability = 0;
    for (const char* name : kParamNames) {
        const Table& table = _tables["probabilities/" + std::string(name)];
        for (const auto& [level, v] : table.levels) {
            // This is the same product that lookup returns, so the scale and the weights compared
            // with it agree: an entry of 30 with a factor of 2 weighs 60.
            const float weight = v * table.value;
            _probability = std::max(_probability, weight);
            anyPositive = anyPositive || weight > 0;
        }
    }
    // The roll cuts the largest weight to an int and takes a remainder by it. Below 1 that would
    // be a division by zero, so such weights count as unusable.
    _dropWeightsUsable = anyPositive && _probability >= 1.f;
    if (!_dropWeightsUsable)
        bw::logf("gearparams: unusable drop weights in [%s] (largest [%g]); awards give no gear", path.c_str(),
                 static_cast<double>(_probability));
    // Unusable drop weights do not fail the load, since the other tables still work.
    return true;
}

// A level outside the range is logged and gives 0, so callers get a time, cost or power of 0
// instead of an error.
float GearsBase::lookup(const Table& table, int level, const char* tableName) const {
    if (!isLevelValid(level)) {
        bw::logf("gearparams: level [%d] outside 1..%u in table [%s], 0 used", level, _maxLevel, tableName);
        return 0;
    }
    auto it = table.levels.find(level);
    return it == table.levels.end() ? 0.f : it->second * table.value;
}

// find does not insert, unlike operator[], so a missing table leaves _tables unchanged. The shared
// empty table lets the level check run and log in that case too.
float GearsBase::lookup(const char* tableName, int level) const {
    static const Table kEmpty;
    auto it = _tables.find(tableName);
    return lookup(it == _tables.end() ? kEmpty : it->second, level, tableName);
}

// The casts in these five getters drop the fraction, so 1.9 becomes 1 and 0.5 becomes 0;
// GearItem::startTimer raises a zero time to 1 second.
int GearsBase::timeUpgrade(int level) const { return static_cast<int>(lookup("timeupgrade", level)); }
int GearsBase::timeExtract(int level) const { return static_cast<int>(lookup("timeextract", level)); }
int GearsBase::timeAttach(int level) const { return static_cast<int>(lookup("timeattach", level)); }
int GearsBase::costUpgrade(int level) const { return static_cast<int>(lookup("costupgrade", level)); }
int GearsBase::costSell(int level) const { return static_cast<int>(lookup("costcell", level)); }

// Powers keep their fraction, unlike the times and costs above.
float GearsBase::damage(int level) const { return lookup("powers/damage", level); }
float GearsBase::radius(int level) const { return lookup("powers/radius", level); }
float GearsBase::rate(int level) const { return lookup("powers/rate", level); }
float GearsBase::crit(int level) const { return lookup("powers/crit", level); }
float GearsBase::critvalue(int level) const { return lookup("powers/critvalue", level); }

float GearsBase::probabilityDamage(int level) const { return lookup("probabilities/damage", level); }
float GearsBase::probabilityRadius(int level) const { return lookup("probabilities/radius", level); }
float GearsBase::probabilityRate(int level) const { return lookup("probabilities/rate", level); }
float GearsBase::probabilityCrit(int level) const { return lookup("probabilities/crit", level); }
float GearsBase::probabilityCritvalue(int level) const { return lookup("probabilities/critvalue", level); }

// The kind "power" reads the table named "damage"; for the other four, kind and table share a
// name. An unknown kind gives 0 without a log line.
float GearsBase::power(const std::string& kind, int level) const {
    if (kind == gear::kPower) return damage(level);
    if (kind == gear::kRate) return rate(level);
    if (kind == gear::kRadius) return radius(level);
    if (kind == gear::kCrit) return crit(level);
    if (kind == gear::kCritvalue) return critvalue(level);
    return 0;
}

// An unknown kind weighs 0, and a roll never falls below 0, so it can't be drawn.
float GearsBase::probabilityOf(const std::string& kind, int level) const {
    if (kind == gear::kPower) return probabilityDamage(level);
    if (kind == gear::kRate) return probabilityRate(level);
    if (kind == gear::kRadius) return probabilityRadius(level);
    if (kind == gear::kCrit) return probabilityCrit(level);
    if (kind == gear::kCritvalue) return probabilityCritvalue(level);
    return 0;
}

float GearsBase::base(const std::string& kind) const {
    if (kind == gear::kPower) return _baseDamage;
    if (kind == gear::kRate) return _baseRate;
    if (kind == gear::kRadius) return _baseRadius;
    if (kind == gear::kCrit) return _baseCrit;
    if (kind == gear::kCritvalue) return _baseCritvalue;
    return 0;
}

// The price follows the square root of the minutes left, so four times the wait costs twice as
// much: 60 seconds cost 10, 240 cost 20 and 3600 cost 77. Even 1 second costs 1, so a running
// timer is never free.
int GearsBase::costRate(int seconds) const {
    if (seconds <= 0) return 0;
    return static_cast<int>(10.0 * std::sqrt(seconds / 60.0));
}

int GearsBase::costExpandInventory() const { return costExpandInventory(InventoryGear::shared().capacity()); }

int GearsBase::costExpandInventory(int capacity) const {
    // Counts the slots beyond the starting capacity; the subtraction is done in int so that a
    // smaller capacity gives a negative number, which is raised to 0.
    const double extra = std::max(0, capacity - static_cast<int>(_inventoryCapacity));
    // The factor is held at 1 or more, so the first expansion isn't free. With _inventoryExpand at
    // 200, 0 or 1 extra slots cost 500, 4 cost 1000 and 9 cost 1500.
    return static_cast<int>((_inventoryExpand + 300.0) * std::max(1.0, std::sqrt(extra)));
}
