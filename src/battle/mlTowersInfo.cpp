/*
 * Builds the tower catalogue from one XML file plus a file for each tower level, then answers
 * queries about prices, sell values, build permission and ratings. load() resets everything, reads
 * each entry, lets loadRatings() gather raw damage, range and speed while raising the shared
 * maxima, and has normalise() turn them into ratings from 1 to 10. The maxima must stay in step
 * with the ratings, because radiusInPixels() uses _maxRange to undo the scaling. onCreate() and
 * clear() both follow loading with checkAvailabledTowers(), which records unlocked towers in
 * UserData.
 */
#include "battle/mlTowersInfo.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "lang/Language.h"
#include "storage/DataDoc.h"
#include "storage/UserData.h"

namespace {

// Comma-separated non-negative integers. A bad entry ends the list there (logged), so the
// levels after it read as missing rather than shifted or free.
std::vector<unsigned> readPrices(const pugi::xml_node& element, const std::string& context) {
    // "10,20,x,40" yields {10, 20}, so getCost() answers kNoCost from level 3 on.
    std::vector<unsigned> prices;
    std::vector<std::string> pieces;
    split(pieces, element.attribute("value").as_string(), ',');
    for (const std::string& piece : pieces) {
        if (!isIntegerText(piece.c_str()) || strToInt(piece) < 0) {
            bw::logf("%s: malformed price [%s], later levels left out", context.c_str(), piece.c_str());
            break;
        }
        prices.push_back(static_cast<unsigned>(strToInt(piece)));
    }
    return prices;
}

bool fileExists(const std::string& path) {
    auto& files = bw::FileUtils::instance();
    if (files.isFileExist(path)) return true;
    // The data may exist only under the twin path, so either file counts as present; an empty twin
    // path means there is none to look for.
    const std::string twin = datPathForXml(path);
    return !twin.empty() && files.isFileExist(twin);
}

// Integer part of a 1..10 rating; 0 when the level has none.
int ratingAt(const std::vector<float>& ratings, int level) {
    if (level < 1 || static_cast<size_t>(level) > ratings.size()) return 0;
    // Level 1 reads entry 0, and the cast truncates, so a rating of 5.5 is reported as 5.
    return static_cast<int>(ratings[static_cast<size_t>(level - 1)]);
}

}  // namespace

void mlTowersInfo::onCreate() {
    UserData::addResetHook("mlTowersInfo", [] { mlTowersInfo::shared().clear(); }, UserData::kResetTowers);
    load();
    checkAvailabledTowers();
}

void mlTowersInfo::reset() {
    _digcost = 0;
    _towers.clear();
    _laboratoryUpgrade.clear();
    // loadRatings() only ever raises the maxima, so a leftover from an earlier load would squeeze
    // the new ratings towards 1.
    _maxDamage = _maxRange = _maxSpeed = 0;
}

// The old catalogue is dropped before the file is opened, so a failed load leaves it empty and not
// stale.
bool mlTowersInfo::load(const std::string& path) {
    reset();
    XmlDocPointer doc = loadDoc("", path);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) {
        bw::logf("cannot load xmlfile by path [%s]; the tower catalogue is empty", path.c_str());
        return false;
    }
    _digcost = attrInt(root, "digcost", 0, path.c_str());

    std::vector<std::string> upgrades;
    split(upgrades, root.child("laboratory_upgrade").attribute("value").as_string(), ',');
    for (const std::string& piece : upgrades) {
        if (!isNumberText(piece.c_str())) {
            bw::logf("%s: malformed laboratory upgrade [%s], skipped", path.c_str(), piece.c_str());
            // Unlike a bad price, a bad entry here does not end the list, and later values close
            // the gap: "1.1,x,1.3" becomes {1.1, 1.3}.
            continue;
        }
        _laboratoryUpgrade.push_back(strToFloat(piece));
    }

    int order = 0;
    for (pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        towerInfo info;
        const std::string name = element.attribute("name").as_string();
        const std::string context = path + " tower [" + name + "]";
        // Remembers the position in the file, counting elements only, because _towers is looked up
        // by name; fetch() sorts by it.
        info.order = order++;
        info.cost = readPrices(element.child("cost"), context);
        info.costlab = readPrices(element.child("costlab"), context);
        info.sell = attrFloat(element.child("sell"), "value", 0.f, context.c_str());
        info.minlevel = attrInt(element.child("minlevel"), "value", 0, context.c_str());
        info.availabledForBuild = attrBool(element.child("availabledForBuild"), "value", false);
        const std::string descKey = element.child("desc").attribute("value").as_string();
        if (!descKey.empty()) info.desc = Language::shared().string(descKey, 10);
        pugi::xml_node lab = element.child("laboratories_params");
        info.lab_dmg = static_cast<float>(attrInt(lab, "dmg", 0, context.c_str()));
        info.lab_rng = static_cast<float>(attrInt(lab, "rng", 0, context.c_str()));
        info.lab_spd = static_cast<float>(attrInt(lab, "spd", 0, context.c_str()));
        // An element without a name has no level files to look for. It is still stored under the
        // empty name, which fetch() and checkAvailabledTowers() skip.
        if (!name.empty()) loadRatings(name, info);
        // A second element with the same name replaces the first, its order included.
        _towers[name] = std::move(info);
    }
    // Must wait until all towers are read, since any level file may still raise a maximum.
    normalise();
    return true;
}

mlTowersInfo::RawRatings mlTowersInfo::rateLevel(const pugi::xml_node& root, const std::string& path) {
    RawRatings raw;
    if (!root) return raw;
    const char* context = path.c_str();
    pugi::xml_node params = root.child("machine_unit").child("params");
    const float delay = attrFloat(params.child("state_readyfire"), "delay", 0.f, context);
    const float volume = static_cast<float>(attrInt(params.child("state_readyfire"), "charge_volume", 0, context));
    const float charging = attrFloat(params.child("state_charging"), "duration", 0.f, context);
    pugi::xml_node positive = root.child("effects").child("positive");
    auto effect = [&](const char* attr) { return attrFloat(positive, attr, 0.f, context); };
    // Adds the full damage-over-time of each element to the direct hit: damage 10 with a fireRate
    // of 2 and a fireTime of 3 makes 16.
    const float perShot = effect("damage") + effect("fireRate") * effect("fireTime") +
                          effect("iceRate") * effect("iceTime") + effect("electroRate") * effect("electroTime");
    raw.range = attrFloat(root, "radius", 0.f, context);
    // A delay of 0.5, a volume of 4 and a charging time of 2 make a cycle of 4. With 16 per shot
    // the damage is 16 * 4 / 4 = 16, while the speed of 0.25 counts whole cycles, not shots.
    const float cycle = delay * volume + charging;
    // A tower that never waits between volleys has no meaningful per-second figure;
    // rating it 0 keeps an infinity out of the scale of every other tower.
    if (cycle > 0 && std::isfinite(cycle)) {
        raw.damage = perShot * volume / cycle;
        raw.speed = 1.f / cycle;
    } else {
        bw::logf("%s: shot cycle [%g] is not positive, damage and speed rated 0", context, static_cast<double>(cycle));
    }
    return raw;
}

// Walks the level files from 1 upwards and stops at the first missing one, or earlier at a
// positive maxlevel, which is read from the first level's file only.
void mlTowersInfo::loadRatings(const std::string& name, towerInfo& info) {
    int maxlevel = 0;
    for (int level = 1;; ++level) {
        const std::string path = kTowersFolder + name + std::to_string(level) + ".xml";
        if (!fileExists(path)) break;
        XmlDocPointer doc = loadDoc("", path);
        const pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
        if (level == 1) maxlevel = attrInt(root, "maxlevel", 0, path.c_str());
        const RawRatings raw = rateLevel(root, path);
        // An entry is added even when the file exists but could not be parsed, so that index level
        // - 1 stays right for the levels after it.
        info.dmg.push_back(raw.damage);
        info.rng.push_back(raw.range);
        info.spd.push_back(raw.speed);
        _maxDamage = std::max(_maxDamage, raw.damage);
        _maxRange = std::max(_maxRange, raw.range);
        _maxSpeed = std::max(_maxSpeed, raw.speed);
        if (maxlevel > 0 && level >= maxlevel) break;
    }
}

// Overwrites the raw figures in place, so it may run only once for each load; a second pass would
// scale the ratings themselves.
void mlTowersInfo::normalise() {
    // With no positive maximum every tower rates the bottom of the scale, not 0 ÷ 0.
    auto scale = [](std::vector<float>& values, float maximum) {
        // Against a maximum of 200, a raw 200 becomes 10, 100 becomes 5.5 and 0 becomes 1.
        for (float& v : values) v = maximum > 0 ? v / maximum * 9.f + 1.f : 1.f;
    };
    for (auto& [name, info] : _towers) {
        scale(info.dmg, _maxDamage);
        scale(info.rng, _maxRange);
        scale(info.spd, _maxSpeed);
    }
}

// Refills the catalogue instead of leaving it empty, then grants the towers open at the current
// progress again; the reset hook from onCreate() ends up here.
void mlTowersInfo::clear() {
    load();
    checkAvailabledTowers();
}

void mlTowersInfo::checkAvailabledTowers() {
    auto& store = UserData::shared();
    const int passed = store.level_getCountPassed();
    for (const auto& [name, info] : _towers) {
        if (name.empty() || info.minlevel > passed) continue;
        // Raises the stored level to at least 1 without lowering it: 0 becomes 1, 3 stays 3.
        store.tower_upgradeLevel(name, std::max(store.tower_upgradeLevel(name), 1));
    }
}

// The pointer leads into _towers, so it must not be kept across load() or clear(), which discard
// the entries. An unknown name gives null, which the getters below turn into their own neutral
// value.
const mlTowersInfo::towerInfo* mlTowersInfo::info(const std::string& name) const {
    auto it = _towers.find(name);
    return it == _towers.end() ? nullptr : &it->second;
}

// An unknown tower costs 0, whereas a known tower without that level answers kNoCost; callers have
// to keep the two cases apart.
unsigned mlTowersInfo::getCost(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    if (!tower) return 0;
    // Level 0 is no level at all: priced like a level beyond the list, never as entry -1.
    if (level < 1 || static_cast<size_t>(level) > tower->cost.size()) return kNoCost;
    return tower->cost[static_cast<size_t>(level - 1)];
}

unsigned mlTowersInfo::getCostLab(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    if (!tower) return 0;
    if (level < 1 || static_cast<size_t>(level) > tower->costlab.size()) return kNoCostLab;
    return tower->costlab[static_cast<size_t>(level - 1)];
}

unsigned mlTowersInfo::getSellCost(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    if (!tower || level < 1) return 0;
    // Levels beyond the price list add nothing. With costs 100 and 150 and a sell factor of 0.5,
    // level 2 returns 125, and so does level 5.
    const size_t count = std::min(static_cast<size_t>(level), tower->cost.size());
    double spent = 0;
    for (size_t i = 0; i < count; ++i) spent += tower->cost[i];
    return static_cast<unsigned>(spent * tower->sell);
}

bool mlTowersInfo::isAvailabledForBuild(const std::string& name) const {
    const towerInfo* tower = info(name);
    return tower && tower->availabledForBuild;
}

// Ratings start at 1, so a 0 from this getter and the two after it means an unknown tower or a
// level without a rating.
int mlTowersInfo::get_dmg(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    return tower ? ratingAt(tower->dmg, level) : 0;
}

int mlTowersInfo::get_rng(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    return tower ? ratingAt(tower->rng, level) : 0;
}

int mlTowersInfo::get_spd(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    return tower ? ratingAt(tower->spd, level) : 0;
}

// The level is ignored: a tower has one description for all its levels.
std::string mlTowersInfo::get_desc(const std::string& name, int) const {
    const towerInfo* tower = info(name);
    return tower ? tower->desc : std::string();
}

// The laboratory figures come straight from the catalogue file and are not touched by normalise().
int mlTowersInfo::get_dmg_forlab(const std::string& name) const {
    const towerInfo* tower = info(name);
    return tower ? static_cast<int>(tower->lab_dmg) : 0;
}

int mlTowersInfo::get_rng_forlab(const std::string& name) const {
    const towerInfo* tower = info(name);
    return tower ? static_cast<int>(tower->lab_rng) : 0;
}

int mlTowersInfo::get_spd_forlab(const std::string& name) const {
    const towerInfo* tower = info(name);
    return tower ? static_cast<int>(tower->lab_spd) : 0;
}

// These five getters report no bonus, whatever the name.
float mlTowersInfo::get_dmg_add(const std::string&) const { return 0; }
float mlTowersInfo::get_spd_add(const std::string&) const { return 0; }
float mlTowersInfo::get_rng_add(const std::string&) const { return 0; }
float mlTowersInfo::get_crit_add(const std::string&) const { return 0; }
float mlTowersInfo::get_critvalue_add(const std::string&) const { return 0; }

float mlTowersInfo::radiusInPixels(const std::string& name, int level) const {
    const towerInfo* tower = info(name);
    if (!tower || level < 1 || static_cast<size_t>(level) > tower->rng.size()) return 0;
    // Reverses the scaling of normalise(): with _maxRange 200, a rating of 5.5 gives 4.5 * 200 / 9
    // = 100. It needs the unrounded rating, which is why it does not go through get_rng().
    return (tower->rng[static_cast<size_t>(level - 1)] - 1.f) * _maxRange / 9.f;
}

// Appends to the caller's list without clearing it first.
void mlTowersInfo::fetch(std::list<std::string>& names) const {
    std::vector<std::pair<int, std::string>> ordered;
    for (const auto& [name, tower] : _towers)
        if (!name.empty()) ordered.emplace_back(tower.order, name);
    // Pairs compare by their first member, so this restores the order of the file.
    std::sort(ordered.begin(), ordered.end());
    for (auto& entry : ordered) names.push_back(entry.second);
}
