// Tower operations and consumable items. Every operation prices first, builds second and
// pays only once the build has succeeded, so a refusal or a failure costs nothing.
#include <algorithm>
#include <string>

#include "app/Statistic.h"
#include "battle/BonusItemParams.h"
#include "battle/Economy.h"
#include "battle/GameBoard.h"
#include "battle/RouteGeometry.h"
#include "battle/ScoreCounter.h"
#include "battle/mlTowersInfo.h"
#include "battle/mlUnitInfo.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Log.h"
#include "scenes/xmlLoader.h"
#include "storage/DataBase.h"
#include "storage/UserData.h"

int GameBoard::getMoneyLevel() const { return economy::getMoneyLevel(); }

void GameBoard::subMoneyLevel(int amount) { economy::subMoneyLevel(amount); }

// The file name is the tower name with the level appended, so "arrow" at level 2 loads arrow2.xml.
// An upgrade passes the old tower as prototype, a new tower passes null. Returns null after
// logging when the unit cannot be made, and callers must check for that before paying.
UnitPointer GameBoard::buildTower(const std::string& name, unsigned level, Unit* prototype) {
    UnitPointer tower = Unit::create("ini/units/towers", name + std::to_string(level) + ".xml", prototype);
    if (!tower) bw::logf("tower [%s] level %u cannot be built", name.c_str(), level);
    return tower;
}

// Builds a level 1 tower on the host's currently selected place and uses that place up. Returns
// null with nothing changed when no place is selected, the place is closed, the level excludes the
// tower, the price is not allowed, the build fails or the payment is refused.
UnitPointer GameBoard::createTower(const std::string& name) {
    TowerPlaceBase* place = _host.getSelectedTowerPlaces();
    if (!place) return nullptr;
    if (!place->getActive()) {
        bw::logf("tower [%s]: the place is closed, dig it first", name.c_str());
        return nullptr;
    }
    if (_host.isTowerExcluded(name)) {
        bw::logf("tower [%s]: this level does not offer it", name.c_str());
        return nullptr;
    }
    const economy::Price price = economy::buildPrice(mlTowersInfo::shared(), name, getMoneyLevel());
    if (!price.allowed()) return nullptr;
    UnitPointer tower = buildTower(name, 1, nullptr);
    // The order of the two tests matters: a failed build short-circuits, so pay is not reached. If
    // the payment is refused, the new tower has not joined the board yet and simply goes out with
    // its pointer.
    if (!tower || !economy::pay(price.cost)) return nullptr;

    const bw::Vec2 position = place->getPlacePosition();
    tower->setPosition(position);
    tower->setCurrentHealth(100);
    tower->setRadiusRate(place->getRateRadius());
    addUnit(tower);
    _host.createSubMoneyNode(price.cost, position);
    _host.eraseTowerPlace(place);  // `place` is gone from here on
    _host.onCreateUnit(tower.get());
    payAchievement("spend_gold", price.cost);
    payAchievement("build_tower", 1);
    statistic::level_towerBuild(name, _currentLevelIndex, _gameMode);
    _finishParams.spentGold += price.cost;
    return tower;
}

// Replaces the tower with a new unit one level higher rather than changing it in place. After a
// successful call the caller must use the returned unit, because the old one has left both the
// board and the host.
UnitPointer GameBoard::upgradeTower(Unit* tower) {
    if (!tower) return nullptr;
    // Holds a reference until the function ends: the board and the host both let go of the tower
    // below, yet its parent and targets are still touched after that.
    const UnitPointer old(tower);
    const std::string name = tower->getName();
    const unsigned level = tower->getLevel();
    const economy::Price price =
        economy::upgradePrice(mlTowersInfo::shared(), name, static_cast<int>(level), getMoneyLevel());
    if (!price.allowed()) return nullptr;
    const unsigned next = level + 1;
    UnitPointer fresh = buildTower(name, next, tower);
    if (!fresh || !economy::pay(price.cost)) return nullptr;

    // State that belongs to this particular tower is carried over by hand, notably the radius rate
    // it got from its place, which no longer exists to be asked again.
    fresh->setRadiusRate(tower->getRadiusRate());
    fresh->setLevel(next);
    fresh->setMaxLevel(tower->getMaxLevel());
    fresh->setPosition(tower->getPosition());
    // Taken before the board forgets the old tower, so that the base role can pass to the
    // replacement.
    const bool wasBase = _baseUnit.get() == tower;
    eraseUnit(tower);
    forgetEverywhere(tower);
    if (wasBase) _baseUnit = fresh;
    addUnit(fresh);
    _host.removeObject(tower);
    if (tower->getParent()) tower->removeFromParent();
    tower->capture_targets({});
    _host.createSubMoneyNode(price.cost, fresh->getPosition());

    payAchievement("spend_gold", price.cost);
    payAchievement("upgrade_tower", 1);
    statistic::level_towerUpgrade(name, static_cast<int>(next), _currentLevelIndex, _gameMode);
    UserData& user = UserData::shared();
    const std::string key = "towermaxupgrade" + fresh->getName();
    // Keeps the highest level ever reached for this tower: with 3 stored, an upgrade to 2 leaves
    // 3, and an upgrade to 4 stores 4.
    user.write(key, std::max(user.get<int>(key, 0), static_cast<int>(next)));
    if (next == fresh->getMaxLevel()) payAchievement("upgrade_towermax", 1);
    _finishParams.spentGold += price.cost;
    return fresh;
}

// Sells a tower and puts an open place where it stood. The base is refused, and so is a unit that
// eraseUnit does not find; both return false before any gold moves.
bool GameBoard::removeTower(Unit* tower) {
    if (!tower) return false;
    if (tower == _baseUnit.get()) {
        bw::log("the base cannot be sold");
        return false;
    }
    // Keeps the tower alive past its removal from the board, since its name, level, position and
    // radius rate are read afterwards.
    const UnitPointer keep(tower);
    if (!eraseUnit(tower)) return false;
    forgetEverywhere(tower);
    const int refund = economy::sellRefund(mlTowersInfo::shared(), tower->getName(), static_cast<int>(tower->getLevel()));
    // Whichever purse paid for the tower, the refund is battle gold.
    ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, refund, false);
    // The new place is already active, so building here again needs no digging, and it takes over
    // the tower's radius rate, which createTower hands to the next tower.
    TowerPlaseDef place;
    place.position = tower->getPosition();
    place.active = true;
    place.rateRadius = tower->getRadiusRate();
    _host.addTowerPlace(place);
    _host.removeObject(tower);
    if (tower->getParent()) tower->removeFromParent();
    tower->capture_targets({});
    // spentGold is a net figure: 100 spent and 60 refunded leaves 40.
    _finishParams.spentGold -= refund;
    payAchievement("collect_gold", refund);
    payAchievement("sell_tower", 1);
    statistic::level_towerSell(tower->getName(), static_cast<int>(tower->getLevel()), _currentLevelIndex, _gameMode);
    return true;
}

// Opens a closed place for gold. Nothing is built here, so payment comes directly before the
// activation, and a refused price or payment leaves the place as it was.
bool GameBoard::activateTowerPlace(TowerPlaceBase* place) {
    if (!place) return false;
    const economy::Price price = economy::digPrice(mlTowersInfo::shared(), place->getActive(), getMoneyLevel());
    if (!price.allowed() || !economy::pay(price.cost)) return false;
    _host.createSubMoneyNode(price.cost, place->getPlacePosition());
    place->setActive(true);
    return true;
}

// ---- consumable items ----------------------------------------------------------------------------

bool GameBoard::createBonusItem(const bw::Vec2& position, const std::string& itemName) {
    const std::string file = itemName + ".xml";
    // Checked first, so an unknown item name ends here before its unit info or parameters are
    // looked up.
    if (!xmlLoader::getDoc(std::string("ini/units/") + file)->document_element()) {
        bw::logf("bonus item [%s]: no description, not dropped", itemName.c_str());
        return false;
    }
    const UnitLayer layer = mlUnitInfo::shared().info(itemName).layer;
    // The item's own layer goes into the check, so the drop point is tested against the routes for
    // that layer.
    if (!checkPointOnRoute(_creepsRoutes, position, kBonusItemRouteDistance, layer)) return false;
    const std::optional<BonusItemParams> item = readBonusItemParams(itemName, DataBase::shared());
    if (!item) return false;  // logged

    // The item's own description may read its drop radius.
    xmlLoader::macros::set(itemName + "_radiusforcreate", toStr(item->radiusForCreate));
    for (const BonusDrop& drop : planBonusDrops(*item, position)) {
        if (drop.delay <= 0) {
            makeItemUnit(itemName, drop.position, *item);
        } else {
            // The host drops pending calls with the battle, so the board outlives them.
            _host.runDelayed(drop.delay, [this, itemName, at = drop.position, params = *item] {
                // Name, position and parameters are captured by value, because the drop plan and
                // the item are locals that are gone when a delayed call runs.
                makeItemUnit(itemName, at, params);
            });
        }
    }
    // True means the item was accepted. A drop that could not be built is only logged by
    // makeItemUnit, and delayed drops are still to come.
    return true;
}

UnitPointer GameBoard::makeItemUnit(const std::string& itemName, const bw::Vec2& position, const BonusItemParams& item) {
    UnitPointer unit = Unit::create("ini/units", itemName + ".xml");
    if (!unit) {
        bw::logf("bonus item [%s] cannot be built, skipped", itemName.c_str());
        return nullptr;
    }
    unit->setPosition(position);
    unit->getMover().setLocation(position);
    // Set before the unit joins, so that its "oncreate" already hits with these values.
    mlEffect& effect = unit->getEffect();
    effect.damage = item.damage;
    // Ice strength follows from damage: an item with damage 10 gets an iceRate of 20, always for
    // half a second.
    effect.iceRate = 2 * item.damage;
    effect.iceTime = 0.5f;
    // These four are optional: a value that is not given leaves what the unit's own description
    // has set.
    if (item.velocityRate) effect.velocityRate = *item.velocityRate;
    if (item.velocityTime) effect.velocityTime = *item.velocityTime;
    if (item.fireRate) effect.fireRate = *item.fireRate;
    if (item.fireTime) effect.fireTime = *item.fireTime;
    unit->setRadius(item.radius);
    addUnit(unit);
    return unit;
}
