/*
 * Reads an award's amounts or gear from its XML node and pays them into the wallet or the
 * inventory. load fills the fields, and apply pays from them and reports whether the payment went
 * through. Quest::award marks the quest paid only when every apply returns true, so a gear award
 * without room keeps it open.
 */
#include "progression/QuestAwards.h"

#include <algorithm>
#include <climits>

#include "battle/ScoreCounter.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "progression/InventoryGear.h"
#include "progression/ScreenHooks.h"

namespace {

// Doubling keeps within the int range.
int doubled(int v) {
    // The limit is tested before multiplying, since signed overflow is undefined: 1500000000
    // becomes INT_MAX, while 25 becomes 50.
    if (v > INT_MAX / 2) return INT_MAX;
    if (v < INT_MIN / 2) return INT_MIN;
    return v * 2;
}

}  // namespace

// Meant to run once per object: a second call would double again any amount its node does not
// name.
void QuestAward::load(const pugi::xml_node& node) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string name = attribute.name();
        int* target = name == "crystal" ? &crystal : name == "gold" ? &gold : name == "silver" ? &silver : nullptr;
        if (target) *target = strToInt(xmlLoader::macros::parse(attribute.value()));
    }
    // Doubling waits until the loop is over, so attribute order does not matter: gold="100" ends
    // as 200, and absent amounts stay 0.
    crystal = doubled(crystal);
    gold = doubled(gold);
    silver = doubled(silver);
}

bool QuestAward::apply() {
    ScoreCounter& wallet = ScoreCounter::shared();
    if (crystal != 0) wallet.addMoney(ScoreCounter::kGold, crystal, true);
    if (silver != 0) wallet.addMoney(ScoreCounter::kBattleGold, silver, true);
    if (gold != 0) wallet.addMoney(ScoreCounter::kBonusGold, gold, true);
    return true;
}

// Gives one amount only, the first non-zero of crystal, gold and silver, although apply pays all
// three.
int QuestAward::getValue() const { return crystal != 0 ? crystal : gold != 0 ? gold : silver; }

int QuestAward::getAwardType() const {
    if (crystal != 0) return ScoreCounter::kGold;
    if (gold != 0) return ScoreCounter::kBonusGold;
    return 0;
}

void QuestAwardGear::load(const pugi::xml_node& node) {
    gearName = node.attribute("name").as_string();
    const int level = node.attribute("level").as_int(0);
    // Negative numbers are cut to 0 before the conversion, which would otherwise turn -1 into a
    // huge unsigned value.
    gearLevel = level < 0 ? 0u : static_cast<unsigned>(level);
    const int n = node.attribute("count").as_int(1);
    count = n < 0 ? 0u : static_cast<unsigned>(n);
}

bool QuestAwardGear::apply() {
    InventoryGear& inventory = InventoryGear::shared();
    const int level = static_cast<int>(gearLevel);
    // An equal item already in the inventory is enough, as the new one needs no free place then.
    if (inventory.isExistEqual(gearName, level) || inventory.isFreeSpace()) {
        // As many as the award names: the first takes the place, the others join its stack.
        for (unsigned i = 0; i < std::max(1u, count); ++i)
            if (!inventory.add(gearName, level)) return false;
        return true;
    }
    // The hook is optional. Returning false leaves the quest unpaid, so it can be claimed later.
    if (screenHooks().expandInventory) screenHooks().expandInventory();
    return false;
}
