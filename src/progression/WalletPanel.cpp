/*
 * Shows the player's gold and redraws it whenever the gold counter reports a change.
 */
#include "progression/WalletPanel.h"

#include "battle/ScoreCounter.h"
#include "progression/ScreenHelpers.h"

IntrusivePtr<WalletPanel> WalletPanel::create(const std::string& path) {
    auto panel = bw::make_intrusive<WalletPanel>();
    if (!panel->init(path)) return nullptr;
    return panel;
}

bool WalletPanel::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    // A panel over another screen: the back key belongs to that screen.
    setDispatchKeyBack(false);
    load(path);
    refresh();
    return true;
}

void WalletPanel::onEnter() {
    LayerExt::onEnter();
    // The callback holds a bare pointer to the panel, so onExit has to remove it under the same
    // id.
    ScoreCounter::shared().observer(ScoreCounter::kGold).add(extensionId(), [this](int) { refresh(); });
    // Catches up with changes made while the panel was not listening.
    refresh();
}

void WalletPanel::onExit() {
    ScoreCounter::shared().observer(ScoreCounter::kGold).remove(extensionId());
    LayerExt::onExit();
}

void WalletPanel::refresh() {
    progression::setText(this, "gold", std::to_string(ScoreCounter::shared().getMoney(ScoreCounter::kGold)));
}
