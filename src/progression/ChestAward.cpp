/*
 * Turns the chest file into a list of awards, picks one by weight and pays it out. loadChestAwards
 * keeps the entries whose load succeeds, pickChestAward returns an index into that list, and apply
 * puts the chosen award into the shared score counters or the shared gear inventory. Loading and
 * picking change no shared state; only apply does.
 */
#include "progression/ChestAward.h"

#include <algorithm>
#include <cstdlib>

#include "battle/ScoreCounter.h"
#include "core/Macros.h"
#include "engine/Log.h"
#include "progression/GearKinds.h"
#include "progression/InventoryGear.h"
#include "storage/DataDoc.h"

namespace {
// Macros are replaced before the number is read, so an attribute may name a macro. Text that does
// not start with a number reads as 0.
int readInt(const pugi::xml_attribute& attribute) {
    return std::atoi(xmlLoader::macros::parse(attribute.value()).c_str());
}
}  // namespace

// Names one currency even when the award holds several: crystal first, then gold, then silver.
// moneyValue follows the same order and the two must stay in step. With crystal 2 and gold 100
// they give the crystal counter and 2, while apply pays both.
int ChestAward::moneyKind() const {
    if (crystal != 0) return ScoreCounter::kGold;
    if (gold != 0) return ScoreCounter::kBonusGold;
    return ScoreCounter::kBattleGold;
}

int ChestAward::moneyValue() const { return crystal != 0 ? crystal : gold != 0 ? gold : silver; }

bool ChestAward::fits() const {
    if (!isGear()) return true;
    auto& inventory = InventoryGear::shared();
    return inventory.isExistEqual(gearName, gearLevel) || inventory.isFreeSpace();
}

bool ChestAward::apply() const {
    if (!isGear()) {
        auto& counters = ScoreCounter::shared();
        // Battle gold belongs to the battle under way and is not kept.
        if (crystal != 0) counters.addMoney(ScoreCounter::kGold, crystal, true);
        if (gold != 0) counters.addMoney(ScoreCounter::kBonusGold, gold, true);
        if (silver != 0) counters.addMoney(ScoreCounter::kBattleGold, silver, false);
        return true;
    }
    // Asked before the first item goes in, so a full inventory is left as it was.
    if (!fits()) return false;
    auto& inventory = InventoryGear::shared();
    for (int i = 0; i < count; ++i)
        if (!inventory.add(gearName, gearLevel)) return false;
    return true;
}

bool ChestAward::load(const pugi::xml_node& element) {
    type = element.attribute("type").value();
    probability = element.attribute("probability").as_float(0);
    if (type == "award") {
        // As the quests' money award reads them: each amount doubled.
        crystal = 2 * readInt(element.attribute("crystal"));
        gold = 2 * readInt(element.attribute("gold"));
        silver = 2 * readInt(element.attribute("silver"));
        return true;
    }
    if (type == "awardgear") {
        gearName = element.attribute("name").value();
        gearLevel = readInt(element.attribute("level"));
        count = element.attribute("count") ? readInt(element.attribute("count")) : 1;
        if (!gear::isKind(gearName)) {
            bw::logf("chest: unknown gear kind [%s], award skipped", gearName.c_str());
            return false;
        }
        if (count < 1) {
            bw::logf("chest: gear count [%d] below 1, taken as 1", count);
            count = 1;
        }
        return true;
    }
    bw::logf("chest: unknown award type [%s], award skipped", type.c_str());
    return false;
}

std::vector<ChestAward> loadChestAwards(const std::string& path) {
    std::vector<ChestAward> awards;
    XmlDocPointer doc = loadDoc("", path);
    // A file that did not load gives an empty node, whose loop runs zero times, so the result is
    // an empty list.
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    for (pugi::xml_node element : root.child("awards").children()) {
        if (element.type() != pugi::node_element) continue;
        ChestAward award;
        if (award.load(element)) awards.push_back(award);
    }
    return awards;
}

int pickChestAward(const std::vector<ChestAward>& awards, const std::function<double()>& uniform01) {
    double total = 0;
    for (const ChestAward& award : awards) total += std::max(0.0f, award.probability);
    if (awards.empty() || !(total > 0)) {
        bw::logf("chest: no award with a positive weight among [%zu], the chest is empty", awards.size());
        return -1;
    }
    // One draw over the running sum: the same chances as drawing indexes until one is
    // accepted by its weight, without the loop that never ends on zero weights.
    const double target = std::clamp(uniform01(), 0.0, 1.0) * total;
    double sum = 0;
    int last = -1;
    for (size_t i = 0; i < awards.size(); ++i) {
        const float weight = std::max(0.0f, awards[i].probability);
        if (weight <= 0) continue;
        last = static_cast<int>(i);
        sum += weight;
        if (target < sum) return last;
    }
    return last;  // a draw of exactly 1 (rounding) takes the last positive one
}
