#pragma once
// The gold the player owns, shown over a screen between battles ("ini/scores_inventory.xml",
// "ini/scores_shopgear.xml"): the label "gold" follows the gold counter while the panel is
// in the running scene.
//
// Contract: label "gold" (optional).
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class WalletPanel : public LayerExt {
public:
    static IntrusivePtr<WalletPanel> create(const std::string& path);
    bool init(const std::string& path);
    using LayerExt::init;

    void onEnter() override;
    void onExit() override;
    void refresh();
};
