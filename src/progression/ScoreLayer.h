#pragma once
// The wallet panel on the map and other screens: gold (counted up or down), fuel and the
// fuel timer, kept up to date from the wallet's counters while the panel lives.
// Contract: labels "valuegold", "valuefuel", "valuetime" (each optional).
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Label.h"
#include "scenes/NodeExtKinds.h"

class ScoreLayer : public LayerExt {
public:
    static constexpr const char* kMapPath = "ini/scores_map.xml";
    static constexpr int kGoldActionTag = 1;

    // Empty when the panel cannot be set up.
    static IntrusivePtr<ScoreLayer> create(const std::string& path);
    ScoreLayer();
    ~ScoreLayer() override;
    bool init(const std::string& path);
    using LayerExt::init;

    void change_real(int value);
    void change_fuel(int value);
    void change_time(int seconds);
    // "2m 5s" for 125, "2m " for 120, "5s" for 5, "" for 0.
    static std::string timeText(int seconds);

    bw::Label* getGoldLabel() const { return goldLabel.get(); }
    bw::Label* getFuelLabel() const { return fuelLabel.get(); }
    bw::Label* getTimeLabel() const { return timeLabel.get(); }

private:
    int shownGold = 0;
    IntrusivePtr<bw::Label> goldLabel, fuelLabel, timeLabel;
};
