#pragma once
// What every tower type costs, sells for, needs to unlock and how it rates, read from
// "ini/towers.xml" and the tower's own level descriptions.
#include <list>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/Singlton.h"

class mlTowersInfo : public Singlton<mlTowersInfo> {
public:
    static constexpr const char* kPath = "ini/towers.xml";
    static constexpr const char* kTowersFolder = "ini/units/towers/";
    // Prices answered for levels that do not exist, so nothing can be bought there.
    static constexpr unsigned kNoCost = 9999999;
    static constexpr unsigned kNoCostLab = 999;

    struct towerInfo {
        float sell = 0;
        int minlevel = 0;
        bool availabledForBuild = false;
        std::vector<unsigned> cost;
        std::vector<unsigned> costlab;
        std::vector<float> dmg;
        std::vector<float> rng;
        std::vector<float> spd;
        std::string desc;
        int order = 0;
        float lab_dmg = 0, lab_rng = 0, lab_spd = 0;
        float dmg_add = 0, spd_add = 0, rng_add = 0, crit_add = 0, critvalue_add = 0;
    };

    // Raw ratings of one level description, before the 1..10 scale.
    struct RawRatings {
        float damage = 0;  // damage per second
        float range = 0;   // radius
        float speed = 0;   // volleys per second
    };

    void onCreate();
    // Replaces the catalogue with the one in `path` (ratings normalised); false when the
    // file cannot be read, leaving the catalogue empty.
    bool load(const std::string& path = kPath);
    // Empties everything, loads again and unlocks.
    void clear();
    // Unlocks (laboratory level at least 1) every tower whose minimum level is passed.
    void checkAvailabledTowers();

    unsigned getCost(const std::string& name, int level) const;
    unsigned getCostLab(const std::string& name, int level) const;
    unsigned getSellCost(const std::string& name, int level) const;
    bool isAvailabledForBuild(const std::string& name) const;
    int get_dmg(const std::string& name, int level) const;
    int get_rng(const std::string& name, int level) const;
    int get_spd(const std::string& name, int level) const;
    std::string get_desc(const std::string& name, int level) const;
    int get_dmg_forlab(const std::string& name) const;
    int get_rng_forlab(const std::string& name) const;
    int get_spd_forlab(const std::string& name) const;
    float get_dmg_add(const std::string& name) const;
    float get_spd_add(const std::string& name) const;
    float get_rng_add(const std::string& name) const;
    float get_crit_add(const std::string& name) const;
    float get_critvalue_add(const std::string& name) const;
    float radiusInPixels(const std::string& name, int level) const;
    // Appends the tower names in file order.
    void fetch(std::list<std::string>& names) const;

    int getDigCost() const { return _digcost; }
    const std::vector<float>& getLaboratoryUpgrade() const { return _laboratoryUpgrade; }
    const towerInfo* info(const std::string& name) const;

    // The raw ratings of one tower level description, `path` naming it in log lines
    // (exposed for tools).
    static RawRatings rateLevel(const pugi::xml_node& root, const std::string& path);

private:
    void reset();
    void loadRatings(const std::string& name, towerInfo& info);
    void normalise();

    int _digcost = 0;
    std::map<std::string, towerInfo> _towers;
    std::vector<float> _laboratoryUpgrade;
    float _maxDamage = 0, _maxRange = 0, _maxSpeed = 0;
};
