/*
 * Builds an in-memory catalogue of levels and pays gold and stars from it through ScoreCounter.
 * onCreate fills it: the catalogue file gives the awards of each level, and scanLevelFile adds
 * wave counts, lives and starting score from the level's own file. The getters then answer from
 * _levels without touching files again. Progress that must outlast a run, meaning the starting
 * gold flag and the stars already counted per level, is kept in UserData.
 */
#include "battle/LevelParams.h"

#include <algorithm>
#include <climits>
#include <string>

#include "battle/ScoreCounter.h"
#include "battle/XmlAttributes.h"
#include "core/FileLog.h"
#include "engine/Log.h"
#include "storage/DataDoc.h"
#include "storage/UserData.h"

namespace {

constexpr const char* kGrantKey = "award_was_obtained_for_real_default";

// Counts elements only, so XML comments and text between them don't raise the number. A null node
// counts as 0.
int countChildren(const pugi::xml_node& node) {
    int n = 0;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) ++n;
    return n;
}

}  // namespace

void LevelParams::onCreate() {
    // Must run before the grant below, which pays the _defaultGold read here.
    loadRealGold(kRealGoldPath);
    loadLevels(kLevelsPath);
    UserData& user = UserData::shared();
    if (user.get<int>(kGrantKey, 0) == 0) {
        // The flag first: the persisted change below saves both together, so the grant
        // cannot be paid again after a restart.
        user.write(kGrantKey, 1);
        ScoreCounter::shared().addMoney(ScoreCounter::kGold, _defaultGold, true);
    }
}

// Both members are emptied first because the loaders return early on an unreadable file and would
// leave the old values in place. The grant flag in UserData isn't touched, so a reset doesn't pay
// the starting gold again.
void LevelParams::reset() {
    _levels.clear();
    _defaultGold = 0;
    onCreate();
}

void LevelParams::loadRealGold(const std::string& path) {
    XmlDocPointer doc = loadDoc("", path);
    if (!doc->document_element()) {
        bw::logf("LevelParams: cannot read [%s], no starting gold", path.c_str());
        return;
    }
    _defaultGold = attrInt(doc->document_element().child("default"), "value", 0, path.c_str());
}

void LevelParams::loadLevels(const std::string& path) {
    XmlDocPointer doc = loadDoc("", path);
    if (!doc->document_element()) {
        bw::logf("LevelParams: cannot read [%s], the level catalogue is empty", path.c_str());
        return;
    }
    for (pugi::xml_node node : doc->document_element().children()) {
        if (node.type() != pugi::node_element) continue;
        const int index = attrInt(node, "index", 0, path.c_str());
        if (index < 0) {
            bw::logf("LevelParams: negative level index [%d] skipped", index);
            continue;
        }
        Level& level = _levels[static_cast<unsigned>(index)];
        // A repeated index replaces the earlier entry; starting from a blank Level keeps any of
        // its values from leaking into the new one.
        level = Level{};
        const char* stars[3] = {"star1", "star2", "star3"};
        for (int s = 0; s < 3; ++s) {
            const int award = attrInt(node, stars[s], 1, path.c_str());
            if (award < 0) bw::logf("LevelParams: level %d: negative award [%d] read as 0", index, award);
            // Clamped before the cast, since a negative award would turn into a huge unsigned one.
            level.goldAwards[static_cast<size_t>(s)] = static_cast<unsigned>(std::max(award, 0));
        }
        level.goldAwardHard = attrInt(node, "starhard", 0, path.c_str());
        level.maxStarsHard = attrInt(node, "starshard", 0, path.c_str());
        level.excludeHard = node.attribute("excludetext").value();
        level.fuel = 0;
        level.fuelHard = 0;
        scanLevelFile(static_cast<unsigned>(index), level);
    }
}

// Fills in only what the level file knows. When the file is missing or has no root element, the
// level stays in the catalogue with its awards, and its counts, lives and scores remain 0.
void LevelParams::scanLevelFile(unsigned index, Level& level) {
    const std::string path = "ini/maps/map" + std::to_string(index) + ".xml";
    if (!isFileExist(path)) return;
    XmlDocPointer doc = loadDoc("", path);
    const pugi::xml_node root = doc->document_element();
    if (!root) return;
    // Every child counts here, "dev" waves included.
    level.waveCount = countChildren(root.child("waves"));
    level.waveCountHard = countChildren(root.child("waves_hard"));
    pugi::xml_node normal = root.child("normal");
    // Files without a "normal" node carry these attributes on the root element.
    if (!normal) normal = root;
    level.startScore = attrInt(normal, "startscore", 0, path.c_str());
    level.lives = attrInt(normal, "healths", 0, path.c_str());
    level.exclude = normal.attribute("exclude").value();
    const pugi::xml_node hard = root.child("hard");
    level.startScoreHard = attrInt(hard, "startscore", 0, path.c_str());
    level.livesHard = attrInt(hard, "healths", 0, path.c_str());
}

// Appends to `levels` without clearing it first.
void LevelParams::fetch(std::list<unsigned>& levels) const {
    for (const auto& entry : _levels) levels.push_back(entry.first);
}

// Returns null for an unknown index without logging. The pointer leads into _levels, so it must
// not be kept across reset().
const LevelParams::Level* LevelParams::level(unsigned index) const {
    auto it = _levels.find(index);
    return it == _levels.end() ? nullptr : &it->second;
}

const LevelParams::Level* LevelParams::known(int index, const char* what) const {
    // The sign is tested before the cast, as -1 would otherwise be looked up as a very large
    // index.
    const Level* found = index < 0 ? nullptr : level(static_cast<unsigned>(index));
    if (!found) bw::logf("LevelParams::%s: unknown level [%d]", what, index);
    return found;
}

// In hard mode the star count only has to be above 0 and doesn't change the sum: a "starhard" of 5
// pays 10 for any win. In normal mode it picks the table entry: with awards 1, 2 and 3, two stars
// read entry 1 and pay 4.
unsigned LevelParams::getAwardGold(int index, int stars, bool hard) const {
    const Level* found = index < 0 ? nullptr : level(static_cast<unsigned>(index));
    if (!found || stars <= 0) return 0;
    // Awards are paid twice the table value.
    if (hard) return 2u * static_cast<unsigned>(std::max(found->goldAwardHard, 0));
    if (stars > static_cast<int>(found->goldAwards.size())) {
        bw::logf("LevelParams::getAwardGold: star count [%d] outside the table", stars);
        return 0;
    }
    return 2u * found->goldAwards[static_cast<size_t>(stars - 1)];
}

int LevelParams::getMaxStars(int index, bool hard) const {
    const Level* found = index < 0 ? nullptr : level(static_cast<unsigned>(index));
    if (!found) return 0;
    return hard ? found->maxStarsHard : static_cast<int>(found->goldAwards.size());
}

int LevelParams::getFuel(int index, bool hard) const {
    const Level* found = known(index, "getFuel");
    return found ? (hard ? found->fuelHard : found->fuel) : 0;
}

void LevelParams::setFuel(int index, bool hard, int fuel) {
    auto it = _levels.find(static_cast<unsigned>(index));
    if (index < 0 || it == _levels.end()) return;
    (hard ? it->second.fuelHard : it->second.fuel) = fuel;
}

int LevelParams::getWaveCount(int index, bool hard) const {
    const Level* found = known(index, "getWaveCount");
    return found ? (hard ? found->waveCountHard : found->waveCount) : 0;
}

int LevelParams::getLives(int index, bool hard) const {
    const Level* found = known(index, "getLives");
    return found ? (hard ? found->livesHard : found->lives) : 0;
}

int LevelParams::getStartGear(int index, bool hard) const {
    const Level* found = known(index, "getStartGear");
    return found ? (hard ? found->startScoreHard : found->startScore) : 0;
}

// The two modes draw on different sources: normal mode returns the raw "exclude" list of the level
// file, hard mode the "excludetext" of the catalogue entry.
std::string LevelParams::getExclude(int index, bool hard) const {
    const Level* found = known(index, "getExclude");
    return found ? (hard ? found->excludeHard : found->exclude) : std::string();
}

// An unknown level costs 0 and isn't logged, unlike in getFuel.
void LevelParams::onLevelStarted(int index, GameMode mode) {
    const Level* found = index < 0 ? nullptr : level(static_cast<unsigned>(index));
    const int fuel = found ? (mode == GameMode::hard ? found->fuelHard : found->fuel) : 0;
    ScoreCounter::shared().subMoney(ScoreCounter::kFuel, fuel, true);
}

// Gold is paid on every win, repeats included, while stars are paid only above the level's record.
// A lost battle has 0 stars, so its award is 0 and it returns before the record is read.
void LevelParams::onLevelFinished(int index, int stars, GameMode mode) {
    const bool hard = mode == GameMode::hard;
    ScoreCounter& counters = ScoreCounter::shared();
    const unsigned award = getAwardGold(index, stars, hard);
    // Capped at INT_MAX because the unsigned award is passed on as an int, where a larger value
    // would not fit.
    counters.addMoney(ScoreCounter::kGold, static_cast<int>(std::min<unsigned>(award, INT_MAX)), true);
    if (stars <= 0) return;
    // A hard win is worth the normal stars and the hard ones together.
    const int total = hard ? getMaxStars(index, false) + getMaxStars(index, true) : stars;
    UserData& user = UserData::shared();
    const std::string key = "levelstars_" + std::to_string(index);
    const int old = user.get<int>(key, 0);
    // The record never falls. With a "starshard" of 2, a first win with 2 stars pays 2, a later
    // one with 3 pays 1, and a hard win then totals 3 + 2 = 5 and pays 2 more. A normal win after
    // that gains 0.
    const int gained = std::max(total - old, 0);
    counters.addMoney(ScoreCounter::kStars, gained, true);
    user.write(key, old + gained);
}
