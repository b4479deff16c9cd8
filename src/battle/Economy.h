#pragma once
// The battle purse and the prices of tower operations. The board asks for a price first,
// does the work, and pays only once the work has succeeded, so a refusal or a failure
// never costs anything.
#include <string>

class mlTowersInfo;

namespace economy {

// What the purse can spend in battle: battle gold plus the bonus purse.
int getMoneyLevel();

// How a payment splits between the two purses: battle gold first, the rest from the
// bonus purse. Pure; see subMoneyLevel.
struct PurseSplit {
    int battleGold = 0;
    int bonusGold = 0;
};
PurseSplit splitPayment(int battleGold, int amount);

// Takes `amount` as split above (the bonus purse is persisted). Makes no check that the
// purse holds enough; callers check getMoneyLevel() or use pay().
void subMoneyLevel(int amount);
// Pays `amount` when the purse holds it; false, and nothing taken, otherwise (also for a
// negative amount).
bool pay(int amount);

enum class Refusal {
    none,
    unknownTower,   // not in the tower catalogue
    noSuchLevel,    // the tower has no such level (beyond its last upgrade)
    notEnoughGold,  // the purse is short
    placeActive,    // digging a place that is already open
};
const char* refusalText(Refusal refusal);

struct Price {
    int cost = 0;
    Refusal refusal = Refusal::none;
    bool allowed() const { return refusal == Refusal::none; }
};

// Building `name` (level 1) with `purse` gold available.
Price buildPrice(const mlTowersInfo& towers, const std::string& name, int purse);
// Upgrading a unit of `name` from `level` to level + 1 (towers and the base unit; the
// name must be in the catalogue, whose 0 for unknown names would make it free).
Price upgradePrice(const mlTowersInfo& towers, const std::string& name, int level, int purse);
// Opening a closed tower place.
Price digPrice(const mlTowersInfo& towers, bool placeActive, int purse);
// What selling a tower of `name` at `level` returns (always to the battle gold).
int sellRefund(const mlTowersInfo& towers, const std::string& name, int level);

}  // namespace economy
