#pragma once
// What a quest pays when it is claimed: currency into the wallet, or one gear item.
#include <string>

#include <pugixml.hpp>

#include "engine/Ref.h"

class QuestAward : public bw::Ref {
public:
    ~QuestAward() override = default;
    virtual bool init() { return true; }
    // "crystal", "gold", "silver" (macros expanded); every amount is doubled on loading.
    virtual void load(const pugi::xml_node& node);
    // Pays into the wallet; true.
    virtual bool apply();
    virtual int getValue() const;
    // The counter the award pays into: 1 for crystal, 6 for gold, else 0.
    virtual int getAwardType() const;

    int crystal = 0;
    int gold = 0;
    int silver = 0;
};

class QuestAwardGear : public QuestAward {
public:
    void load(const pugi::xml_node& node) override;
    // One item of the kind and level when the inventory has room (or an equal idle item);
    // otherwise the inventory enlargement is offered and the award stays unpaid.
    bool apply() override;
    int getValue() const override { return static_cast<int>(count); }

    unsigned getGearLevel() const { return gearLevel; }
    void setGearLevel(unsigned level) { gearLevel = level; }
    unsigned getFearsCount() const { return count; }
    void setFearsCount(unsigned n) { count = n; }
    const std::string& getGearName() const { return gearName; }
    void setGearName(const std::string& name) { gearName = name; }

private:
    unsigned gearLevel = 0;
    unsigned count = 1;
    std::string gearName;
};
