#pragma once
// The achievements board, "ini/layers/achievements.xml": one entry per achievement from
// the template named by the parameter "itemtemplate", placed at the achievement's "pos"
// cell (column x row) from "board_start" in steps of "cell_size"; an unlocked one shows
// its child "done", a locked one its progress.
//
// Contract: node "board" (optional; the layer itself otherwise). Template macros:
// "icon", "caption", "progress", "done", "award".
#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class AchievementsLayer : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/achievements.xml";

    static IntrusivePtr<AchievementsLayer> create();
    bool init() override;
    // Builds the entries again from the counters.
    void refresh();
};

// Opens the achievements over the running layer stack (the map's "achievements" button).
void pushAchievements();
