#pragma once
// The battle result: the victory or defeat description, the gold award counting up, the
// stars, and the gears won, which go into the inventory as far as it has room (with an
// offer to enlarge it). "close" leads to the map, "restart" plays the level again for
// its fuel.
//
// Contract of "ini/gamescene/victory.xml" and "defeat.xml": "menu/close", "menu/restart"
// (with a label "cost"), "star0" … "star3", a label "score/value"; events "run" and
// "stars" + the star count; callbacks "info1" … "info3". While it is built the macros
// "gear" + i, "level" + i and "gearvisible" + i (= yes) describe award i = 1 … stars.
#include <string>
#include <utility>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "scenes/NodeExt.h"

class VictoryMenu : public bw::Layer, public NodeExt {
public:
    static constexpr const char* kFolder = "ini/gamescene";
    static constexpr const char* kAwardCounterKey = "VictoryMenu_generateAward";
    enum PendingAction { kNone = 0, kRestart = 1, kClose = 2 };
    using Award = std::vector<std::pair<std::string, int>>;

    static IntrusivePtr<VictoryMenu> create(bool won, int gold, int stars);
    ~VictoryMenu() override;
    bool init(bool won, int gold, int stars);
    using NodeExt::init;
    bw::Node* as_node_pointer() override { return this; }

    void generateAward(int stars);
    void gearMove();
    void checkGears();
    bool isSpaceExist();
    // True when closing or restarting may go on (the gears have been moved).
    bool gearPrepare();
    bool expandInventoryAnswer(int answer);

    void cb_info(bw::Ref* sender, size_t index);
    void cb_restart(bw::Ref* sender);
    void cb_close(bw::Ref* sender);
    void close();
    void restart();
    void onKeyReleased(bw::KeyCode key, bw::Event* event) override;
    NodeCallback get_callback_by_description(const std::string& name) override;

    const Award& getAward() const { return award; }
    const Award& getShownAward() const { return shownAward; }
    int getPendingAction() const { return pendingAction; }
    bw::Node* getExpandDialog() const { return expandDialog.get(); }

private:
    Award shownAward;
    Award award;
    int pendingAction = kNone;
    IntrusivePtr<bw::Node> expandDialog;
    bool expandAsked = false;
};
