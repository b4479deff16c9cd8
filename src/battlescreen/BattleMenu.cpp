/*
 * Keeps an open menu beside a point of the map. Loading the description binds the battle layer and
 * finds the button menu; place() then measures what is visible, has placeMenu choose a centre and
 * moves the node there. update() repeats this while the menu is not hidden, so the menu follows
 * the point when its screen position changes. Until a layer is bound, place() does nothing.
 */
#include "battlescreen/BattleMenu.h"

#include <algorithm>
#include <limits>

#include "battle/ScoreCounter.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/MenuPlacement.h"
#include "core/Convert.h"
#include "engine/Label.h"
#include "engine/Log.h"

namespace {

// The box covered by the visible descendants of `node`, in `node`'s coordinates.
void addBounds(const bw::Node* node, const bw::AffineTransform& toRoot, float box[4]) {
    // Skipping an invisible child skips its whole subtree too. The transform is accumulated on the
    // way down, so the box stays in the root's coordinates at every depth.
    for (bw::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const bw::AffineTransform t = child->getNodeToParentTransform().concat(toRoot);
        const bw::Size s = child->getContentSize();
        // Menus and layers span the whole screen by default: only what they hold counts.
        const bool container = dynamic_cast<bw::Menu*>(child) || dynamic_cast<bw::Layer*>(child);
        if (!container && s.width > 0 && s.height > 0) {
            const bw::Rect r = t.applyToRect(bw::Rect(0, 0, s.width, s.height));
            box[0] = std::min(box[0], r.getMinX());
            box[1] = std::min(box[1], r.getMinY());
            box[2] = std::max(box[2], r.getMaxX());
            box[3] = std::max(box[3], r.getMaxY());
        }
        addBounds(child, t, box);
    }
}

}  // namespace

// The observers capture `this`, so they must be gone before the object is.
BattleMenu::~BattleMenu() { listenMoney(false); }

bool BattleMenu::loadDescription(GameLayer& owner, const std::string& path) {
    layer = &owner;
    NodeExt::load(path);
    menu = dynamic_cast<bw::Menu*>(getChildByPath("content/menu"));
    if (!menu) bw::logf("battle menu [%s] has no node [content/menu]", path.c_str());
    const std::string room = getParamCollection().get("clearance");
    // Without the parameter the default of 48 stays.
    if (!room.empty()) clearance = strToFloat(room);
    return menu != nullptr;
}

void BattleMenu::setClickPoint(const bw::Vec2& point) {
    clickPoint = point;
    place();
}

mlMenuItem* BattleMenu::item(const std::string& name) const {
    return menu ? dynamic_cast<mlMenuItem*>(menu->getChildByName(name)) : nullptr;
}

void BattleMenu::place() {
    if (!layer) return;
    float box[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    addBounds(this, bw::AffineTransform::identity(), box);
    // With nothing visible the box is still inside out, its minimum above its maximum; it becomes
    // an empty box at the origin instead of giving a huge negative size.
    if (box[0] > box[2]) box[0] = box[1] = box[2] = box[3] = 0;
    const bw::Size size(box[2] - box[0], box[3] - box[1]);
    const bw::Vec2 offset((box[0] + box[2]) / 2, (box[1] + box[3]) / 2);  // box centre from the origin
    const bw::Vec2 centre = placeMenu(layer->placementArea(), layer->mapToScreen(clickPoint), size, clearance);
    // The content need not be centred on the node's origin: a box from x = -20 to 100 has an
    // offset of 40, so a chosen centre of 300 puts the node at x = 260.
    setPosition(centre - offset);
    screenBounds = bw::Rect(centre - bw::Vec2(size.width / 2, size.height / 2), size);
}

void BattleMenu::update(float) {
    if (!hidden) place();
}

void BattleMenu::listenMoney(bool on) {
    // Repeated calls with the same state do nothing, so each counter has at most one observer of
    // this menu.
    if (on == listening) return;
    listening = on;
    auto& counters = ScoreCounter::shared();
    for (int id : {ScoreCounter::kBattleGold, ScoreCounter::kBonusGold}) {
        if (on) counters.observer(id).add(extensionId(), [this](int) { onChangeMoney(); });
        else counters.observer(id).remove(extensionId());
    }
}

void BattleMenu::showPair(mlMenuItem* normal, mlMenuItem* un, bool affordable) {
    setVisible(normal, affordable);
    setVisible(un, !affordable);
}

void BattleMenu::setCostLabel(bw::Node* button, int cost) {
    if (!button) return;
    if (auto* label = dynamic_cast<bw::Label*>(button->getChildByName("cost"))) label->setString(std::to_string(cost));
}
