/*
 * Prices tower operations against a purse and takes payments from the two gold counters. The price
 * functions change nothing: they read the catalogue and answer with a cost and a refusal, using
 * the purse amount the caller passes in. Payments go through splitPayment(), which decides the
 * shares before either counter is touched.
 */
#include "battle/Economy.h"

#include <algorithm>
#include <climits>

#include "battle/ScoreCounter.h"
#include "battle/mlTowersInfo.h"

namespace economy {

namespace {

// A plain cast could turn a cost above INT_MAX negative, which would pass as affordable.
int toInt(unsigned value) { return static_cast<int>(std::min<unsigned>(value, INT_MAX)); }

Price priced(unsigned cost, int purse) {
    Price price;
    price.cost = toInt(cost);
    // Tested on the raw unsigned cost and before the purse, so a missing level is not reported as
    // a lack of gold.
    if (cost >= mlTowersInfo::kNoCost)
        price.refusal = Refusal::noSuchLevel;
    else if (price.cost > purse)
        price.refusal = Refusal::notEnoughGold;
    return price;
}

}  // namespace

int getMoneyLevel() {
    // Summed in 64 bits because two large int purses could overflow, then clamped back to the int
    // range.
    const ScoreCounter& counters = ScoreCounter::shared();
    const long long total = static_cast<long long>(counters.getMoney(ScoreCounter::kBattleGold)) +
                            counters.getMoney(ScoreCounter::kBonusGold);
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

PurseSplit splitPayment(int battleGold, int amount) {
    PurseSplit split;
    if (amount <= 0) return split;
    // Battle gold below 0 holds nothing: the bonus purse must not pay for the deficit.
    const int available = std::max(battleGold, 0);
    // With 30 battle gold, a payment of 50 splits into 30 and 20; with -10 it splits into 0 and
    // 50. The bonus share is not checked against what that purse holds.
    if (amount > available) {
        split.battleGold = available;
        split.bonusGold = amount - available;
    } else {
        split.battleGold = amount;
    }
    return split;
}

void subMoneyLevel(int amount) {
    ScoreCounter& counters = ScoreCounter::shared();
    const PurseSplit split = splitPayment(counters.getMoney(ScoreCounter::kBattleGold), amount);
    if (split.battleGold > 0) counters.subMoney(ScoreCounter::kBattleGold, split.battleGold, false);
    if (split.bonusGold > 0) counters.subMoney(ScoreCounter::kBonusGold, split.bonusGold, true);
}

bool pay(int amount) {
    // An amount of 0 succeeds unless the combined purse is below 0.
    if (amount < 0 || amount > getMoneyLevel()) return false;
    subMoneyLevel(amount);
    return true;
}

const char* refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::none: return "none";
        case Refusal::unknownTower: return "unknown tower";
        case Refusal::noSuchLevel: return "no such level";
        case Refusal::notEnoughGold: return "not enough gold";
        case Refusal::placeActive: return "place already open";
    }
    return "none";
}

Price buildPrice(const mlTowersInfo& towers, const std::string& name, int purse) {
    // The catalogue answers 0 for a name it does not know; that must not read as free.
    if (!towers.info(name)) return Price{0, Refusal::unknownTower};
    return priced(towers.getCost(name, 1), purse);
}

Price upgradePrice(const mlTowersInfo& towers, const std::string& name, int level, int purse) {
    if (!towers.info(name)) return Price{0, Refusal::unknownTower};
    // INT_MAX is refused because level + 1 would overflow. Level 0 is accepted and prices level 1.
    if (level < 0 || level == INT_MAX) return Price{0, Refusal::noSuchLevel};
    return priced(towers.getCost(name, level + 1), purse);
}

Price digPrice(const mlTowersInfo& towers, bool placeActive, int purse) {
    if (placeActive) return Price{0, Refusal::placeActive};
    Price price;
    // A negative dig cost becomes 0, since pay() turns down negative amounts.
    price.cost = std::max(towers.getDigCost(), 0);
    if (price.cost > purse) price.refusal = Refusal::notEnoughGold;
    return price;
}

int sellRefund(const mlTowersInfo& towers, const std::string& name, int level) {
    return toInt(towers.getSellCost(name, level));
}

}  // namespace economy
