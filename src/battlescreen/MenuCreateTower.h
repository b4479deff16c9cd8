#pragma once
// The build menu of an open tower place, from "ini/gamescene/menucreatetower.xml": a
// button per tower type (named after it) and its unaffordable twin (name + "_un"), a
// confirmation over the chosen button ("confirm" / "confirm_un"), the description labels
// under "desc" and the range the chosen tower would have.
//
// Contract: nodes "content/menu", "content/menu/confirm", "content/menu/confirm_un",
// "desc/name", "desc/text", "desc/dmg", "desc/rng", "desc/spd"; button names are tower
// types. Parameters: "image_lock", "clearance".
#include <list>
#include <map>
#include <string>

#include "battlescreen/BattleMenu.h"

class MenuCreateTower : public BattleMenu {
public:
    static constexpr const char* kDescription = "ini/gamescene/menucreatetower.xml";

    bool init(GameLayer& owner);
    using NodeExt_::init;

    void appearance();
    void disappearance();
    void setExcludedTowers(const std::list<std::string>& names);
    void addExludedTower(const std::string& name);
    void removeExludedTower(const std::string& name);
    bool isExcluded(const std::string& name) const;
    void onChangeMoney() override;
    void hideConfirmButton();
    void lock();
    void unlock() { locked = false; }
    bool isLocked() const { return locked; }

    void onActivate(bw::Ref* sender, bool affordable);
    void confirmSelect(bw::Ref* sender, bool affordable);
    void onBlocked(bw::Ref* sender);

    const std::string& getSelectedTower() const { return selectedTower; }
    mlMenuItem* getConfirmItem() const { return confirmItem; }
    mlMenuItem* getConfirmUnItem() const { return confirmUnItem; }
    const std::map<std::string, mlMenuItem*>& getItems() const { return items; }
    float getAppearanceDuration() const { return appearanceDuration; }

private:
    void setBlockButton(mlMenuItem* button);
    void changeCost();
    void buildDescription(const std::string& name);
    int costOf(const std::string& name) const;

    std::string selectedTower;
    mlMenuItem* confirmItem = nullptr;
    mlMenuItem* confirmUnItem = nullptr;
    mlMenuItem* currentItem = nullptr;
    std::map<std::string, mlMenuItem*> items;
    std::map<std::string, mlMenuItem*> unItems;
    std::list<std::string> excluded;
    float appearanceDuration = 0.5f;
    bool locked = false;
    unsigned lockSerial = 0;
};

// Fills the labels "name", "text", "dmg", "rng", "spd" under `desc` for a tower type.
void fillTowerDescription(bw::Node* desc, const std::string& name, int level, int textLevel);
