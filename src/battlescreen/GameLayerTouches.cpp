// The battle layer's touch handling: taps on tower places and towers, the empty-touch
// mark, scrolls and zooms that are never taps, and the hero's move orders.
#include <algorithm>
#include <limits>

#include "battle/Hero.h"
#include "battle/RouteGeometry.h"
#include "battle/UnitType.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/HeroIcon.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuDig.h"
#include "battlescreen/MenuTower.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/TutorialManager.h"
#include "core/Convert.h"
#include "engine/ActionComposite.h"
#include "engine/ActionAppearance.h"
#include "engine/ActionInstants.h"
#include "engine/ActionTransform.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "media/ImageManager.h"

namespace {

// A tap within this ellipse around a place selects it.
constexpr float kPlaceTapRadius = 100.0f;
// Default reach of a tap on a unit, as straight distance in map points. A unit's own
// "menutowerradiusactivete" parameter replaces it in getObjectInLocation().
constexpr float kObjectTapRadius = 50.0f;

// Source of touchInfo::id. It is shared by all battle layers and is not reset here, so numbering
// runs on from one battle to the next.
int s_touchSerial = 0;

// Covers both the dying flag and the death state of the unit's state machine. The current state
// may be null, so it is tested before its name is read.
bool isDead(Unit* unit) {
    const FiniteState::State* state = unit->current_state();
    return unit->isDying() || (state && state->get_name() == MachineUnit::state_death);
}

}  // namespace

// ---- hit tests ----------------------------------------------------------------------------------

int GameLayer::getTowerPlaceIndex(const bw::Vec2& point) {
    // The ellipse only decides which visible places are candidates; plain distance then picks the
    // winner. With candidates 60 and 40 away the second is returned. On equal distances the
    // earlier place stays, and -1 means no place is in reach.
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < towerPlaces.size(); ++i) {
        TowerPlace* place = towerPlaces[i].get();
        if (!place->isVisible() || !checkRadiusByEllipse(point, place->getPosition(), kPlaceTapRadius)) continue;
        const float d = point.distance(place->getPosition());
        if (best == -1 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// The pointer is borrowed from towerPlaces. A caller that may trigger eraseTowerPlace() has to
// hold its own reference.
TowerPlace* GameLayer::getTowerPlaceInLocation(const bw::Vec2& point) {
    const int index = getTowerPlaceIndex(point);
    return index < 0 ? nullptr : towerPlaces[static_cast<size_t>(index)].get();
}

Unit* GameLayer::getObjectInLocation(const bw::Vec2& point) {
    if (!objectsNode) return nullptr;
    // A list of owning references keeps the children alive during the scan. It is released on
    // return, so the unit handed back is kept alive by the node tree, not by this method.
    std::vector<IntrusivePtr<bw::Node>> children;
    for (bw::Node* child : objectsNode->getChildren()) children.emplace_back(child);
    Unit* best = nullptr;
    float bestDistance = 4194304.0f;
    for (const auto& child : children) {
        auto* unit = dynamic_cast<Unit*>(child.get());
        if (!unit) continue;
        const ParamCollection& params = unit->getParamCollection();
        // A unit without "showmenu" stays tappable; only an explicit false value hides it from
        // taps.
        if (params.isExist("showmenu") && !strToBool(params.get("showmenu"))) continue;
        float radius = kObjectTapRadius;
        if (params.isExist("menutowerradiusactivete")) {
            const std::string text = params.get("menutowerradiusactivete");
            // An empty value gives radius 0. The test below is strict, so such a unit can't be hit
            // at all, just as a tap exactly 50 away misses a unit with the default radius.
            radius = text.empty() ? 0 : strToFloat(text);
        }
        const float d = unit->getPosition().distance(point);
        if (d < radius && d < bestDistance) {
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

// ---- touch modes --------------------------------------------------------------------------------

void GameLayer::setTouchDisabled() {
    auto& input = bw::Director::instance().getEventDispatcher();
    // Both listeners come off whatever the current mode is. The two mode setters start with this
    // call, so at most one listener is registered and none is added twice.
    for (bw::EventListener* l : {static_cast<bw::EventListener*>(multiTouchListener.get()),
                                 static_cast<bw::EventListener*>(heroTouchListener.get())}) {
        if (!l) continue;
        l->setEnabled(false);
        input.removeEventListener(l);
    }
}

void GameLayer::setTouchNormal() {
    setTouchDisabled();
    // Checked after the listeners are removed: a cleared layer loses its input but can't get it
    // back.
    if (cleared || !multiTouchListener) return;
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(multiTouchListener.get(), this);
    multiTouchListener->setEnabled(true);
    if (heroIcon) heroIcon->showCancel(false);
}

void GameLayer::setTouchHero() {
    setTouchDisabled();
    if (cleared || !heroTouchListener) return;
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(heroTouchListener.get(), this);
    heroTouchListener->setEnabled(true);
    if (heroIcon) heroIcon->showCancel(true);
}

bool GameLayer::isTouchNormal() const { return multiTouchListener && multiTouchListener->isRegistered() && multiTouchListener->isEnabled(); }

bool GameLayer::isTouchHero() const { return heroTouchListener && heroTouchListener->isRegistered() && heroTouchListener->isEnabled(); }

void GameLayer::menuHero(bw::Ref*) {
    // Anything other than hero mode leads to hero mode, including disabled input.
    if (isTouchHero()) setTouchNormal();
    else setTouchHero();
}

// ---- multi-touch mode -----------------------------------------------------------------------------

void GameLayer::onTouchesBegan(const std::vector<bw::Touch*>& batch) {
    if (!enabled || cleared) return;
    // Counted before the scroller is asked, because onTouchesEnded() ignores an end while the
    // count is zero, and the scroller needs to see the end of a gesture it took.
    ++touchCount;
    if (scroller->touchesBegan(batch)) return;
    for (bw::Touch* touch : batch) {
        Unit* object = getObjectInLocation(screenToMap(touch->getLocation()));
        if (!object) continue;
        // The unit under the finger is remembered for comparison at release. The owning pointer
        // keeps it alive until then, so a new unit can't turn up at the same address and pass for
        // it.
        touches[static_cast<unsigned>(touch->getId())] = touchInfo{IntrusivePtr<bw::Node>(object), touch, s_touchSerial++};
    }
}

void GameLayer::onTouchesMoved(const std::vector<bw::Touch*>& batch) {
    if (!enabled || cleared) return;
    scroller->touchesMoved(batch);
}

void GameLayer::onTouchesEnded(const std::vector<bw::Touch*>& batch) {
    // An end without a begin (the finger went down before input started) does nothing.
    if (!enabled || cleared || touchCount == 0) return;
    // Click handlers and item callbacks may lead to the layer being released; this reference keeps
    // its members valid to the last line.
    IntrusivePtr<GameLayer> keep(this);
    const bool scrolled = scroller->touchesEnded(batch);
    // A scroll cancels the waiting item, a tap releases it. The tap is still handled below as a
    // normal one, whether or not an item was dropped.
    if (scrolled) pendingItemBox = nullptr;
    else dispacthBonusItemsQueue();
    if (!scrolled) {
        for (bw::Touch* touch : batch) {
            // A handler run for an earlier touch of the batch may have cleared the layer.
            if (cleared) break;
            const bw::Vec2 p = screenToMap(touch->getLocation());
            // Both ends are converted with the present view, so kTapDistance is compared with a
            // distance on the map, while kHeroMoveDistance is compared with one on the screen.
            const bw::Vec2 s = screenToMap(touch->getStartLocation());
            Unit* object = getObjectInLocation(p);
            auto recorded = touches.find(static_cast<unsigned>(touch->getId()));
            bw::Node* downOn = recorded == touches.end() ? nullptr : recorded->second.node.get();
            if (p.distance(s) < kTapDistance) {
                // A unit is clicked only if the finger went down and up on the same one. Sliding
                // from one tower to its neighbour counts as an empty touch.
                if (object && object == downOn) {
                    onClickByObject(object);
                } else {
                    if (menuTower) menuTower->disappearance();
                    onEmptyTouch(touch->getLocation());
                }
                if (menuDig) menuDig->disappearance();
                // Runs after a unit click too, so a newly selected place in reach closes the tower
                // menu that click opened. The dig menu is closed before this call, since the call
                // may open it again.
                markTowerPlaceOnLocation(p);
            }
            if (!object) selectedUnit = nullptr;
        }
    }
    // Records go only after the loop, which reads raw pointers from them, and they go after a
    // scroll as well, so a reused touch id finds no old unit.
    for (bw::Touch* touch : batch) touches.erase(static_cast<unsigned>(touch->getId()));
    touchCount = std::max(0, touchCount - 1);
}

// ---- selection ----------------------------------------------------------------------------------

void GameLayer::markTowerPlaceOnLocation(const bw::Vec2& point) {
    // Keeps the former place alive and known after selectedPlace is overwritten, so that it can
    // still be told it is unselected.
    IntrusivePtr<TowerPlace> prev = selectedPlace;
    selectedPlace = getTowerPlaceInLocation(point);
    // True for empty ground and for a second tap on the same place, which makes selection a
    // toggle: tapping A, A, B selects A, selects nothing, then selects B. With nothing selected
    // before or now, it merely closes the build menu.
    if ((!selectedPlace && prev) || selectedPlace == prev) {
        if (menuCreateTower) menuCreateTower->disappearance();
        selectedPlace = nullptr;
    }
    if (prev) prev->unselected();
    if (!selectedPlace) return;
    selectedPlace->selected();
    onClickByTowerPlace(selectedPlace.get());
    const std::string placeEvent = "level_selectplace_" + selectedPlace->getName();
    if (menuTower) menuTower->disappearance();
    if (menuDig) menuDig->disappearance();
    // An active place offers the build menu, an inactive one the dig menu.
    if (selectedPlace->getActive()) {
        if (menuCreateTower) {
            // A choice confirmed on another place leaves nothing behind.
            menuCreateTower->unlock();
            menuCreateTower->disappearance();
            menuCreateTower->unlock();
            menuCreateTower->setClickPoint(selectedPlace->getPosition());
            menuCreateTower->appearance();
        }
    } else if (menuDig) {
        if (menuCreateTower) menuCreateTower->disappearance();
        menuDig->setClickPoint(selectedPlace->getPosition());
        menuDig->appearance();
    }
    // After the menus: a lesson page can point at the menu that opened.
    TutorialManager::shared().dispatch(placeEvent);
}

void GameLayer::onClickByTowerPlace(TowerPlace*) {}

// Only swaps the reference: neither place is told of the change and no menu moves.
void GameLayer::setSelectedTowerPlaces(TowerPlace* place) { selectedPlace = place; }

void GameLayer::resetSelectedPlace() {
    if (selectedPlace) selectedPlace->unselected();
    selectedPlace = nullptr;
}

void GameLayer::onClickByObject(Unit* unit) {
    if (!unit) return;
    const UnitType type = unit->getType();
    if (type == UnitType::tower || type == UnitType::base) {
        const std::string show = unit->getParamCollection().get("showmenu", "yes");
        // Tapping the selected tower again deselects it. Taps on the map never bring a unit with
        // "showmenu" off, as getObjectInLocation() skips it; the test serves direct callers.
        if (!strToBool(show) || unit == selectedUnit.get()) {
            if (selectedUnit) selectedUnit->runEvent("ondeselect");
            if (menuTower) menuTower->disappearance();
            selectedUnit = nullptr;
        } else if (menuTower) {
            TutorialManager::shared().dispatch("level_selecttower");
            if (menuCreateTower) menuCreateTower->disappearance();
            menuTower->setUnit(unit);
            menuTower->appearance();
            selectedUnit = unit;
        }
    } else if (type == UnitType::hero) {
        if (!isDead(unit)) setTouchHero();
    }
}

void GameLayer::onEmptyTouch(const bw::Vec2& screenPoint) {
    auto mark = ImageManager::shared().sprite(picture("image_emptytouch", "images/gamescene/empty_touch.png"));
    if (!mark) return;
    mark->setName("emptytouch");
    mark->setPosition(screenPoint);
    mark->setScale(0);
    // Added to the layer itself rather than to the map's objects, so the mark takes a screen point
    // and stays put when the map scrolls.
    addChild(mark.get(), 9);
    // Growing and fading both take 0.5 s, so the mark removes itself just as the fade reaches 128.
    mark->runAction(bw::Spawn::create(bw::Sequence::create(bw::ScaleTo::create(0.5f, 1.0f), bw::RemoveSelf::create()),
                                      bw::FadeTo::create(0.5f, 128))
                        .get());
}

// ---- hero mode ------------------------------------------------------------------------------------

bool GameLayer::onTouchHeroBegan(bw::Touch* touch) {
    onTouchesBegan({touch});
    return true;
}

void GameLayer::onTouchHeroMoved(bw::Touch* touch) { onTouchesMoved({touch}); }

void GameLayer::onTouchHeroEnded(bw::Touch* touch) {
    IntrusivePtr<GameLayer> keep(this);
    // The ordinary tap handling comes first, so menus and places react in hero mode too. If it
    // clears the layer or leaves hero mode, no move order follows.
    onTouchesEnded({touch});
    if (cleared || !isTouchHero()) return;
    // Looser than a tap: a finger that slid 70 screen points still sends the hero, and exactly 100
    // still counts.
    if (touch->getLocation().distance(touch->getStartLocation()) > kHeroMoveDistance) return;
    auto* hero = dynamic_cast<Hero*>(board.getHero().get());
    // Hero mode ends only when the hero accepts the target. After a refusal, or with no hero, it
    // stays on for another try.
    if (hero && hero->moveTo(screenToMap(touch->getLocation()))) setTouchNormal();
}

void GameLayer::onTouchHeroCanceled(bw::Touch*) { setTouchNormal(); }

TowerPlaceBase* GameLayer::getSelectedTowerPlaces() { return selectedPlace.get(); }

void GameLayer::eraseTowerPlace(TowerPlaceBase* place) {
    auto it = std::find_if(towerPlaces.begin(), towerPlaces.end(),
                           [place](const IntrusivePtr<TowerPlace>& p) { return p.get() == place; });
    if (it != towerPlaces.end()) {
        // Keeps the place alive while it leaves both the node tree and the list. Erasing shifts
        // the later places down by one, so indices from getTowerPlaceIndex() taken earlier no
        // longer fit.
        IntrusivePtr<TowerPlace> keep = *it;
        removeObject(keep.get());
        towerPlaces.erase(it);
        selectedPlace = nullptr;
    }
    // A point far off the map finds no place, so this call clears whatever selection is left and
    // closes the build menu.
    markTowerPlaceOnLocation({-9999, -9999});
}

// ---- consumable items -----------------------------------------------------------------------------

void GameLayer::createBonusItem(ItemCreated box, const std::string& itemName, const bw::Vec2& point) {
    pendingItemBox = std::move(box);
    pendingItemName = itemName;
    pendingItemPosition = point;
}

bool GameLayer::dispacthBonusItemsQueue() {
    if (!pendingItemBox) return false;
    ItemCreated box = std::move(pendingItemBox);
    // Emptied explicitly, because a moved-from std::function has no guaranteed state, and before
    // the board is called, so hasPendingItem() is already false by then.
    pendingItemBox = nullptr;
    // The item lands at the point stored with the order, not where the tap fell. If the board
    // refuses, the order is gone and the box isn't told.
    if (!board.createBonusItem(pendingItemPosition, pendingItemName)) return false;
    box(pendingItemName);
    return true;
}
