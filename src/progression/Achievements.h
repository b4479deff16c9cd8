#pragma once
// Long-running counters of what the player does in battles, each with a goal; the
// catalogue comes from "ini/achievements.xml", the progress from the user data.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/Singlton.h"
#include "engine/Geometry.h"

class Achievements : public Singlton<Achievements> {
public:
    struct Info {
        std::string description;
        std::string event;
        int award = 0;
        int goal = 0;
        int counter = 0;
        bw::Vec2 position;
        std::string icon;
    };

    Achievements() = default;
    // Loads the catalogue and joins the user data's reset.
    void onCreate();

    // Merges the catalogue file (default "ini/achievements.xml") into the map; counters
    // come from the user data.
    void load(const std::string& path = "ini/achievements.xml");
    // Advances every achievement bound to `event` that is still below its goal.
    void process(const std::string& event, int amount);
    // The record, or a default one for an unknown name.
    Info info(const std::string& name) const;
    void fetch(std::set<std::string>& names) const;
    // Empties the catalogue and loads it again from the file and the user data.
    void clear();

    // Called with the achievement's name when its counter reaches the goal.
    std::function<void(const std::string&)> onComplete;

private:
    std::map<std::string, Info> catalogue;
    std::string path = "ini/achievements.xml";
};
