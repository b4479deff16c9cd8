/*
 * Shows lives, gold, bonus gold and waves by listening to the score counter and the wave
 * generator. init registers the handlers under extensionId and then calls each once, so the labels
 * are filled before the first change; the destructor removes them under the same id. Both gold
 * amounts pass through count, which animates the label, while lives and waves are written
 * directly.
 */
#include "battlescreen/ScoresNode.h"

#include <algorithm>

#include "battle/ScoreCounter.h"
#include "battle/WaveGenerator.h"
#include "scenes/NodeActions.h"

IntrusivePtr<ScoresNode> ScoresNode::create() {
    auto node = bw::make_intrusive<ScoresNode>();
    if (!node->init()) return nullptr;
    return node;
}

ScoresNode::~ScoresNode() {
    auto& counters = ScoreCounter::shared();
    // The handlers capture this, so one left registered would be called on a destroyed node.
    for (int id : {ScoreCounter::kBattleGold, ScoreCounter::kBonusGold, ScoreCounter::kLives})
        counters.observer(id).remove(extensionId());
    WaveGenerator::shared().observer().remove(extensionId());
}

bool ScoresNode::init() {
    NodeExt::load(kDescription);
    healthLabel = dynamic_cast<bw::Label*>(getChildByPath("health"));
    goldLabel = dynamic_cast<bw::Label*>(getChildByPath("gold"));
    bonusLabel = dynamic_cast<bw::Label*>(getChildByPath("goldpremium"));
    wavesLabel = dynamic_cast<bw::Label*>(getChildByPath("waves"));
    auto& counters = ScoreCounter::shared();
    counters.observer(ScoreCounter::kBattleGold).add(extensionId(), [this](int v) { on_change_money(v); });
    counters.observer(ScoreCounter::kBonusGold).add(extensionId(), [this](int v) { on_change_money_premium(v); });
    counters.observer(ScoreCounter::kLives).add(extensionId(), [this](int v) { on_change_lifes(v); });
    WaveGenerator::shared().observer().add(extensionId(), [this](unsigned c, unsigned t) { on_change_wave(c, t); });
    on_change_money(counters.getMoney(ScoreCounter::kBattleGold));
    on_change_money_premium(counters.getMoney(ScoreCounter::kBonusGold));
    on_change_lifes(counters.getMoney(ScoreCounter::kLives));
    on_change_wave(0, 0);
    return true;
}

void ScoresNode::count(bw::Label* label, int id, int value) {
    value = std::max(value, 0);
    // shownValues holds the amount last aimed at, so a repeated notice does not restart the
    // running count.
    auto it = shownValues.find(id);
    if (it != shownValues.end() && it->second == value) return;
    shownValues[id] = value;
    if (!label) return;
    // Stops the count still running, or two actions would write to the same label at once.
    label->stopActionByTag(kCountingTag);
    auto action = ActionText::create(0.2f, static_cast<float>(value));
    action->setTag(kCountingTag);
    label->runAction(action.get());
}

void ScoresNode::on_change_money(int) { count(goldLabel, ScoreCounter::kBattleGold, ScoreCounter::shared().getMoney(ScoreCounter::kBattleGold)); }

void ScoresNode::on_change_money_premium(int) {
    count(bonusLabel, ScoreCounter::kBonusGold, ScoreCounter::shared().getMoney(ScoreCounter::kBonusGold));
}

void ScoresNode::on_change_lifes(int value) {
    const int shown = std::max(value, 0);
    if (healthLabel) healthLabel->setString(std::to_string(shown));
    // A creep got through: the counter flashes.
    if (shownLives >= 0 && shown < shownLives) runEvent("flashlifes");
    // Starts at -1, so the first call never flashes: 20 then 18 flashes, 18 then 20 does not, and
    // 0 then -2 stays at 0.
    shownLives = shown;
}

void ScoresNode::on_change_wave(unsigned current, unsigned total) {
    if (wavesLabel) wavesLabel->setString(std::to_string(current) + "/" + std::to_string(total));
}
