/*
 * Works through a script's orders with a small step machine, one order at a time. update() turns
 * due wave orders into a count and then, while the layer takes input, picks one thing to do: the
 * speed button, the order under way, a wave call, the next order or a chest. work() leads the
 * current order from step to step, and finish() ends it or notes the refusal and has the leftover
 * menu closed first. Orders are read from the front of the queue, so the script has to be in time
 * order.
 */
#include "battlescreen/BattleUiPilot.h"

#include <algorithm>

#include "battle/GameBoard.h"
#include "core/NodePath.h"
#include "battle/Unit.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/HeroIcon.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuDig.h"
#include "battlescreen/MenuTower.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/TutorialManager.h"
#include "battlescreen/WaveIcon.h"
#include "progression/ChestIcon.h"
#include "scenes/ScreenTaps.h"
#include "storage/UserData.h"

namespace {

// An order that has not gone through by then is dropped: the screen is not letting it.
constexpr double kStepPatience = 3.0;
// An order's first taps (the place, the menu's button) come this early, so that its last
// tap, the one that gives the order, lands on the frame of the order's time.
constexpr double kLead = 3.0 / 60.0;
// A dropped chest jumps for 0.6 s before it waits to be picked up; it is picked up only
// when no order is due for a while, so its tap never holds one back.
constexpr double kChestLanding = 0.75;
// Seconds that must be free of orders, beyond the lead, before a chest is tapped.
constexpr double kChestGap = 0.5;

}  // namespace

IntrusivePtr<BattleUiPilot> BattleUiPilot::create(GameLayer& layer, const SimScript& script) {
    auto pilot = bw::make_intrusive<BattleUiPilot>();
    if (!pilot->init(layer, script)) return nullptr;
    return pilot;
}

bool BattleUiPilot::init(GameLayer& owner, const SimScript& script) {
    TutorialManager::setUseTutorial(false);
    layer = &owner;
    setName("uipilot");
    for (const SimAction& action : script.actions) orders.push_back(action);
    // A script without wave orders has the first wave called as soon as its icon shows.
    if (std::none_of(orders.begin(), orders.end(), [](const SimAction& a) { return a.kind == SimAction::wave; }))
        pendingWaveCalls = 1;
    // Before the battle layer's own update, so the board sees this frame's taps.
    scheduleUpdate(-100);
    return true;
}

void BattleUiPilot::update(float dt) {
    if (!layer || layer->isCleared()) return;
    GameBoard& board = layer->getGameBoard();
    // Returning here also stops `now`, so battleTime() keeps the moment the battle ended.
    if (board.getIsGameFinished()) return;
    // Wave orders queue up like the simulator's and are served whenever an icon shows.
    while (!orders.empty() && orders.front().kind == SimAction::wave && orders.front().time <= now + 1e-9) {
        ++pendingWaveCalls;
        orders.pop_front();
    }
    const bool inputOpen = layer->isTouchNormal() || layer->isTouchHero();
    if (inputOpen) {
        if (wantsFast && !active && !anyMenuOpen()) {
            tapNode(getNodeByPath(layer, "interface/menu/timefast"));
            wantsFast = false;
        } else if (active) {
            // An order under way has precedence over wave calls and chests, because a tap
            // elsewhere could disturb the menu it is using.
            if (work()) active = false;
        } else if (pendingWaveCalls > 0 && !anyMenuOpen() && pressWaveIcon()) {
            // pressWaveIcon() stands last in the condition because it taps; a call is counted off
            // only when an icon was tapped, and otherwise waits for a later frame.
            --pendingWaveCalls;
        } else if (!orders.empty() && orders.front().time <= now + kLead + 1e-9 && orders.front().kind != SimAction::wave) {
            // With a lead of 0.05 s an order for 10.0 s starts from 9.95 s on. At 60 frames a
            // second a build taps the place, then the tower's button, and the confirmation waits
            // for due() at 10.0 s.
            current = orders.front();
            orders.pop_front();
            active = true;
            step = Step::start;
            stepStarted = now;
            if (work()) active = false;
        } else if (!anyMenuOpen() && freeFor(kChestGap)) {
            pickUpChest();
        }
    }
    now += dt;
}

// Looks only at the first order that is not a wave call, which is enough while the orders are in
// time order. With that order at 10.0 s and a gap of 0.5 s the answer is true while `now` is below
// 9.45 s.
bool BattleUiPilot::freeFor(double seconds) const {
    for (const SimAction& order : orders)
        if (order.kind != SimAction::wave) return order.time > now + kLead + seconds;
    return true;
}

bool BattleUiPilot::pickUpChest() {
    bw::Node* objects = layer->getObjectsNode();
    if (!objects) return false;
    for (bw::Node* child : objects->getChildren()) {
        auto* chest = dynamic_cast<ChestIcon*>(child);
        if (!chest || !chest->isEnabled()) continue;
        // Picked up once it has landed, and tried again a while later if the tap was not taken.
        auto [seen, fresh] = chestsSeen.try_emplace(chest->id(), now);
        // try_emplace keeps the stored time of a known chest, so the wait runs from the first
        // sight: a chest seen at 20.0 s is tapped from 20.75 s on. Storing `now` at the tap starts
        // the same wait again before another try.
        if (fresh || now - seen->second < kChestLanding) continue;
        seen->second = now;
        return tapNode(chest->getChildByName("box"));
    }
    return false;
}

void BattleUiPilot::tapAt(const bw::Vec2& screenPoint) {
    tapScreenAt(screenPoint);
    ++tapCount;
}

// True means only that the node was shown and its centre tapped, not that the tap had an effect;
// callers that need to know ask the board afterwards.
bool BattleUiPilot::tapNode(bw::Node* node) {
    if (!node || !shownOnScreen(node)) return false;
    tapAt(centreOnScreen(*node));
    return true;
}

bool BattleUiPilot::pressWaveIcon() {
    // Stops at the first icon tapped, so one call answers one wave order. Icons whose clock is
    // hidden or gives a refusal are passed over.
    for (const auto& icon : layer->getWaveIcons())
        if (icon && icon->clock().isShown() && !icon->clock().refusal() && tapNode(icon->getIconItem())) return true;
    return false;
}

bool BattleUiPilot::placePoint(bw::Vec2& mapPoint) const {
    const auto& places = layer->getGameBoard().level().towerPlaces;
    // On a bad index `mapPoint` is left as it was.
    if (current.place < 0 || static_cast<size_t>(current.place) >= places.size()) return false;
    mapPoint = places[static_cast<size_t>(current.place)].position;
    return true;
}

bool BattleUiPilot::anyMenuOpen() const {
    auto open = [](const BattleMenu* menu) { return menu && !menu->isHidden(); };
    return open(layer->getMenuCreateTower()) || open(layer->getMenuTower()) || open(layer->getMenuDig());
}

bool BattleUiPilot::closeMenus() {
    if (!anyMenuOpen()) return true;
    // The build menu takes no close while it is still opening.
    if (layer->getMenuCreateTower() && layer->getMenuCreateTower()->isLocked()) return false;
    bw::Vec2 point;
    // The tap's result is not looked at here: the answer is false in this frame, and a later call
    // finds the menus closed and returns true.
    if (placePoint(point)) tapAt(layer->mapToScreen(point));
    return false;
}

// An empty reason ends the order at once. With a reason, the order stays active in the closing
// step until no menu is open, so the next order does not start under an old menu; if none is open
// it ends in this same frame.
bool BattleUiPilot::finish(const std::string& refusal) {
    if (refusal.empty()) return true;
    refused.push_back({current.time, current.text(), refusal});
    // The order is over once the menu it opened is closed again.
    step = Step::closeMenu;
    stepStarted = now;
    return closeMenus();
}

bool BattleUiPilot::startOrder() {
    if (current.kind == SimAction::hero) {
        if (!layer->getHeroIcon() || !layer->getGameBoard().getHero()) return finish("no hero");
        // The icon is left alone when the layer already waits for the hero's point.
        if (!layer->isTouchHero() && !tapNode(layer->getHeroIcon())) return finish("the hero icon is not shown");
        step = Step::heroPoint;
        return false;
    }
    bw::Vec2 point;
    if (!placePoint(point)) return finish("no such place");
    // The board is asked before the first tap, so an order that cannot succeed here opens no menu.
    const bool hasTower = layer->getGameBoard().towerAt(point) != nullptr;
    if (current.kind == SimAction::build && hasTower) return finish("no free place there");
    if ((current.kind == SimAction::upgrade || current.kind == SimAction::sell) && !hasTower) return finish("no tower there");
    tapAt(layer->mapToScreen(point));
    switch (current.kind) {
        case SimAction::build: step = Step::chooseTower; break;
        case SimAction::upgrade: step = Step::chooseUpgrade; break;
        case SimAction::sell: step = Step::chooseSell; break;
        case SimAction::dig: step = Step::chooseDig; break;
        default: return finish("unknown order");
    }
    return false;
}

bool BattleUiPilot::work() {
    // Comes before the patience check below, because an order stuck in closing would otherwise
    // pass through finish() again and be recorded twice. When the patience runs out here, the
    // order ends even with the menu still open.
    if (step == Step::closeMenu) return closeMenus() || now - stepStarted > kStepPatience;
    // stepStarted is set when the order begins, not at each step, so the 3 s cover the whole
    // order. They count from the later of its start and its time: an order for 10.0 s begun at
    // 9.95 s is dropped after 13.0 s, one begun late at 12.0 s after 15.0 s.
    if (now - std::max(stepStarted, current.time) > kStepPatience) return finish("the screen did not take it");
    GameBoard& board = layer->getGameBoard();
    bw::Vec2 point;
    // The result can be ignored: startOrder() has already dropped orders without a valid place,
    // and the hero's step does not use the point.
    placePoint(point);
    switch (step) {
        case Step::start:
            return startOrder();
        case Step::chooseTower: {
            MenuCreateTower* menu = layer->getMenuCreateTower();
            // The tap on the place opened the dig menu instead, so nothing can be built there yet.
            if (layer->getMenuDig() && !layer->getMenuDig()->isHidden()) return finish("the place is closed");
            // False keeps the step, and the menu is looked for again in the next frame.
            if (!menu || menu->isHidden()) return false;
            if (menu->isExcluded(current.tower)) return finish("tower excluded on this level");
            // A locked kind's button shows its lock and takes no order.
            if (UserData::shared().tower_upgradeLevel(current.tower) < 1) return finish("tower locked");
            // The short purse's twin is chosen too: the gold may still come in time.
            if (!tapNode(menu->item(current.tower)) && !tapNode(menu->item(current.tower + "_un")))
                return finish("tower locked");
            step = Step::confirmBuild;
            return false;
        }
        case Step::confirmBuild: {
            MenuCreateTower* menu = layer->getMenuCreateTower();
            // The menu was open in the step before, so a hidden one has been closed and is not
            // waited for.
            if (!menu || menu->isHidden()) return finish("the build menu closed");
            if (!due()) return false;
            if (!tapNode(menu->getConfirmItem())) return finish("not enough gold");
            // The board is read straight after the tap, which relies on the tap having been
            // carried out when tapNode() returns.
            return finish(board.towerAt(point) ? std::string() : "the tower cannot be built");
        }
        case Step::chooseUpgrade: {
            MenuTower* menu = layer->getMenuTower();
            if (!menu || menu->isHidden()) return false;
            Unit* tower = board.towerAt(point);
            if (!tower || tower->getLevel() >= tower->getMaxLevel()) return finish("at the last level");
            if (!due()) return false;
            const unsigned level = tower->getLevel();
            if (!tapNode(menu->getUpgradeButton()))
                return finish(shownOnScreen(menu->item("upgrade_un")) ? "not enough gold" : "upgrading not offered");
            // The tower is looked up again after the tap instead of using the earlier pointer, and
            // only a higher level than before counts as success.
            Unit* after = board.towerAt(point);
            return finish(after && after->getLevel() > level ? std::string() : "the tower cannot be upgraded");
        }
        case Step::chooseSell: {
            MenuTower* menu = layer->getMenuTower();
            if (!menu || menu->isHidden()) return false;
            if (!tapNode(menu->getSellButton())) return finish("selling not offered");
            step = Step::confirmSell;
            return false;
        }
        case Step::confirmSell: {
            MenuTower* menu = layer->getMenuTower();
            if (!menu || menu->isHidden()) return finish("the tower menu closed");
            if (!due()) return false;
            if (!tapNode(menu->getConfirmButton())) return finish("the tower cannot be sold");
            // Here the empty place is the success, the reverse of building.
            return finish(board.towerAt(point) ? "the tower cannot be sold" : std::string());
        }
        case Step::chooseDig: {
            MenuDig* menu = layer->getMenuDig();
            if (layer->getMenuCreateTower() && !layer->getMenuCreateTower()->isHidden()) return finish("place already open");
            if (!menu || menu->isHidden()) return false;
            // The button for a short purse will do as well, since the gold may arrive before the
            // confirmation is due.
            if (!tapNode(menu->item("dig")) && !tapNode(menu->item("dig_un"))) return finish("digging not offered");
            step = Step::confirmDig;
            return false;
        }
        case Step::confirmDig: {
            MenuDig* menu = layer->getMenuDig();
            if (!menu || menu->isHidden()) return finish("the dig menu closed");
            if (!due()) return false;
            if (!tapNode(menu->item("confirm"))) return finish("not enough gold");
            return finish();
        }
        case Step::closeMenu:
            return closeMenus();
        case Step::heroPoint:
            // Waits until the layer has taken the hero's selection and the order's time has come;
            // if the selection never comes, the patience check ends the order.
            if (!layer->isTouchHero() || !due()) return false;
            tapAt(layer->mapToScreen({static_cast<float>(current.x), static_cast<float>(current.y)}));
            return finish();
    }
    return finish("unknown step");
}
