/*
 * Shows the wallet's counters in three labels. The constructor subscribes to the counters and the
 * destructor unsubscribes, while init() loads the labels and pushes the current values through the
 * same change_ methods the observers call. Each of these methods accepts a missing label, so a
 * notice that comes before init() does no harm.
 */
#include "progression/ScoreLayer.h"

#include "battle/ScoreCounter.h"
#include "scenes/NodeActions.h"

namespace {

constexpr float kCountSeconds = 0.5f;

bw::Label* labelAt(bw::Node* root, const char* name) { return dynamic_cast<bw::Label*>(root->getChildByName(name)); }

}  // namespace

IntrusivePtr<ScoreLayer> ScoreLayer::create(const std::string& path) {
    auto layer = bw::make_intrusive<ScoreLayer>();
    if (!layer->init(path)) return nullptr;
    return layer;
}

ScoreLayer::ScoreLayer() {
    ScoreCounter& wallet = ScoreCounter::shared();
    const auto key = static_cast<int64_t>(extensionId());
    wallet.observer(ScoreCounter::kFuelTimer).add(key, [this](int v) { change_time(v); });
    wallet.observer(ScoreCounter::kFuel).add(key, [this](int v) { change_fuel(v); });
    wallet.observer(ScoreCounter::kGold).add(key, [this](int v) { change_real(v); });
}

// The observers capture a bare `this`, so they must go before the object does. The key is the same
// extensionId() the constructor used; this also covers a layer whose init() failed.
ScoreLayer::~ScoreLayer() {
    ScoreCounter& wallet = ScoreCounter::shared();
    const auto key = static_cast<int64_t>(extensionId());
    for (int id : {ScoreCounter::kFuelTimer, ScoreCounter::kFuel, ScoreCounter::kGold}) wallet.observer(id).remove(key);
}

bool ScoreLayer::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    NodeExt::load(path);
    goldLabel = labelAt(this, "valuegold");
    fuelLabel = labelAt(this, "valuefuel");
    timeLabel = labelAt(this, "valuetime");
    ScoreCounter& wallet = ScoreCounter::shared();
    change_real(wallet.getMoney(ScoreCounter::kGold));
    change_fuel(wallet.getMoney(ScoreCounter::kFuel));
    change_time(wallet.getMoney(ScoreCounter::kFuelTimer));
    return true;
}

// Each count starts from the last value set, not from the number on screen: 100 to 150 followed by
// 170 in mid-count runs the second count from 150. The older count is stopped first, or two
// actions would write the same label.
void ScoreLayer::change_real(int value) {
    if (goldLabel) {
        goldLabel->stopActionByTag(kGoldActionTag);
        auto count = ActionText::create(kCountSeconds, static_cast<float>(shownGold), static_cast<float>(value), true, "@");
        count->setTag(kGoldActionTag);
        goldLabel->runAction(count.get());
        // Off the scene the count would never run: the value shows at once.
        if (!goldLabel->isRunning()) goldLabel->setString("@" + std::to_string(value));
    }
    shownGold = value;
}

void ScoreLayer::change_fuel(int value) {
    if (fuelLabel) fuelLabel->setString(std::to_string(value));
}

std::string ScoreLayer::timeText(int seconds) {
    std::string text;
    if (seconds / 60 != 0) text += std::to_string(seconds / 60) + "m ";
    if (seconds % 60 != 0) text += std::to_string(seconds % 60) + "s";
    return text;
}

void ScoreLayer::change_time(int seconds) {
    if (timeLabel) timeLabel->setString(timeText(seconds));
}
