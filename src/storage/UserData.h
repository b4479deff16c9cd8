#pragma once
// The game's view of the store: the format version, records, tower and item counters,
// and the full progress reset.
#include <functional>
#include <string>

#include "core/Singlton.h"
#include "storage/UserDataKeys.h"
#include "storage/mlUserData.h"

class UserData : public mlUserData, public Singlton<UserData> {
public:
    // Writes version 2, then saves the document.
    bool save() override;

    int version() const;
    int records_total() const;
    // Keeps the best score of level N and recomputes the total; returns the best.
    int records_setByLevel(int N, int scores);

    int tower_upgradeLevel(const std::string& name) const;
    void tower_upgradeLevel(const std::string& name, int level);

    int bonusitem_count(const std::string& name) const;
    // The new count, never below 0 (nor above the int range), written and returned.
    int bonusitem_add(const std::string& name, int n);
    int bonusitem_sub(const std::string& name, int n);

    // Full progress reset: an empty document (root and device only), then every reset
    // hook in ascending order. The document is not saved here.
    void clear();

    // Subsystems that keep state derived from the store add themselves here, so that
    // clear() resets them too. A later hook with the same name replaces the earlier one.
    // Orders follow the sequence the reset must keep (wallet first, achievements last).
    enum ResetOrder {
        kResetWallet = 10,
        kResetTowers = 20,
        kResetGearInventory = 30,
        kResetTowerEquipment = 40,
        kResetTutorial = 50,
        kResetQuests = 60,
        kResetAchievements = 70,
        kResetOther = 100,
    };
    static void addResetHook(const std::string& name, std::function<void()> hook, int order = kResetOther);
    static void removeResetHook(const std::string& name);

private:
    friend class Singlton<UserData>;
    UserData() = default;
};
