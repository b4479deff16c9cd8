#pragma once
// The counters bar at the top of the battle, from "ini/gamescene/scorenode.xml": lives
// ("health", never below 0), battle gold ("gold", counting up or down), the bonus purse
// ("goldpremium") and the waves ("waves", current/total). A loss of lives runs the
// node event "flashlifes" (the description flashes the counter).
//
// Contract: labels "health", "gold", "goldpremium", "waves" (each optional).
#include <map>

#include "engine/Label.h"
#include "scenes/NodeExtKinds.h"

class ScoresNode : public NodeExt_ {
public:
    static constexpr const char* kDescription = "ini/gamescene/scorenode.xml";
    static constexpr int kCountingTag = 1;

    static IntrusivePtr<ScoresNode> create();
    ~ScoresNode() override;
    bool init() override;

    void on_change_money(int value);
    void on_change_money_premium(int value);
    void on_change_lifes(int value);
    void on_change_wave(unsigned current, unsigned total);

private:
    void count(bw::Label* label, int id, int value);

    std::map<int, int> shownValues;
    bw::Label *healthLabel = nullptr, *goldLabel = nullptr, *bonusLabel = nullptr, *wavesLabel = nullptr;
    int shownLives = -1;
};
