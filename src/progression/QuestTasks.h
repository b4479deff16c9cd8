#pragma once
// The goals a quest is made of, built by type name from the quest file. Each task reads
// counters that other screens write (tower upgrades, cleared decorations, found or
// upgraded gear, equipment, won levels) and reports its progress as (done, needed).
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Ref.h"

class QuestTask : public bw::Ref {
public:
    ~QuestTask() override = default;
    virtual bool init() { return true; }
    // Run once, at the quest's first activation: resets what the task counts.
    virtual void onActivate() {}
    virtual void load(const pugi::xml_node& node) = 0;
    virtual bool isComplite() = 0;
    virtual void progress(unsigned& complete, unsigned& necessary) = 0;
};

// Gear of given kinds (and minimum levels) attached to given tower types.
class QuestTaskEquipment : public QuestTask {
public:
    void load(const pugi::xml_node& node) override;
    bool isComplite() override;
    void progress(unsigned& complete, unsigned& necessary) override;

    std::vector<std::string> towers;
    std::vector<std::string> gearNames;
    std::vector<int> gearLevels;  // -1: any level
    unsigned matches = 0, necessary = 0;
};

// A tower type built up to a level.
class QuestTaskTowerUpgrade : public QuestTask {
public:
    void load(const pugi::xml_node& node) override;
    bool isComplite() override;
    void progress(unsigned& complete, unsigned& necessary) override;

    std::string tower;
    int level = 0;
};

// Decorations cleared from battle maps.
class QuestTaskLumberjack : public QuestTask {
public:
    static constexpr const char* kCounterKey = "questlumberjackcounter";
    void load(const pugi::xml_node& node) override;
    bool isComplite() override;
    void progress(unsigned& complete, unsigned& necessary) override;

    int count = 0;
};

// Gear found or upgraded: a counter per level from `level` to 9, or the level-free one.
class QuestTaskGear : public QuestTask {
public:
    void load(const pugi::xml_node& node) override;
    void onActivate() override;
    bool isComplite() override;
    void progress(unsigned& complete, unsigned& necessary) override;
    // The user-data keys the task sums.
    std::vector<std::string> counterKeys() const;

    std::string counterKey;
    std::string gearName;
    int level = 0;
    int count = 1;

private:
    int sum() const;
};

// Passed levels won with at least `stars` stars in normal mode.
class QuestTaskComliteLevels : public QuestTask {
public:
    void load(const pugi::xml_node& node) override;
    bool isComplite() override;
    void progress(unsigned& complete, unsigned& necessary) override;

    int count = 0;
    int stars = 3;

private:
    int levelsWithStars() const;
};
