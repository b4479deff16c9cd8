/*
 * Carries out a player's actions on the board under the checks a player would meet. apply picks
 * the handler; an empty string means the action was done, other text is the reason for refusal.
 * The tower handlers turn a place index into a position, find the place or tower there, check the
 * rules and the price, and only then change the board. Wave calls are merely queued in the host,
 * so they are remembered here to let refuseWaitingWaveCalls report those that were not served.
 */
#include "battle/sim/SimPlayer.h"

#include <algorithm>

#include "battle/Economy.h"
#include "battle/Hero.h"
#include "battle/mlTowersInfo.h"
#include "battle/sim/BattleSim.h"
#include "core/Convert.h"
#include "storage/UserData.h"

namespace {

// A tower menu entry the unit's description can switch off; selling is off by default
// on the first level (the tutorial level).
bool menuOffers(const Unit& tower, const char* key, bool fallback) {
    // An entry that is missing or empty leaves the decision to the caller's fallback.
    const std::string value = tower.getParamCollection().get(key);
    return value.empty() ? fallback : strToBool(value);
}

}  // namespace

std::string SimPlayer::apply(const SimAction& action) {
    switch (action.kind) {
        case SimAction::wave:
            if (!_host.callNextWave()) return "the level has ended";
            // Recorded only after the host took the call, which keeps this list in the order of
            // the host's queue.
            _waveCalls.push_back(action);
            return std::string();
        case SimAction::build: return build(action);
        case SimAction::upgrade: return upgrade(action);
        case SimAction::sell: return sell(action);
        case SimAction::dig: return dig(action);
        case SimAction::hero: return hero(action);
    }
    return "unknown action";
}

void SimPlayer::refuseWaitingWaveCalls(std::vector<SimRefusal>& refused, const std::string& reason) const {
    // The host serves calls in order: the waiting ones are the last taken.
    const size_t waiting = std::min<size_t>(_host.pendingWaveCalls(), _waveCalls.size());
    // With 5 calls taken and 2 still waiting, entries 3 and 4 are reported. The min above keeps
    // the unsigned subtraction from wrapping if the host counts more waiting calls than were
    // recorded here.
    for (size_t i = _waveCalls.size() - waiting; i < _waveCalls.size(); ++i)
        refused.push_back({_waveCalls[i].time, _waveCalls[i].text(), reason});
}

// With 4 places the indices 0 to 3 are valid. Negative values are refused before the cast, which
// would turn them into huge ones. `position` is left alone on failure.
bool SimPlayer::levelPlace(int index, bw::Vec2& position) const {
    const auto& places = _host.board().level().towerPlaces;
    if (index < 0 || static_cast<size_t>(index) >= places.size()) return false;
    position = places[static_cast<size_t>(index)].position;
    return true;
}

// The checks run in a fixed order and the first that fails supplies the reason, so moving them
// changes what is reported when several apply.
std::string SimPlayer::build(const SimAction& action) {
    bw::Vec2 position;
    if (!levelPlace(action.place, position)) return "no such place";
    TowerPlaceBase* place = _host.placeAt(position);
    if (!place) return "no free place there";
    if (!place->getActive()) return "the place is closed";
    if (_host.isTowerExcluded(action.tower)) return "tower excluded on this level";
    if (!mlTowersInfo::shared().info(action.tower)) return economy::refusalText(economy::Refusal::unknownTower);
    if (UserData::shared().tower_upgradeLevel(action.tower) < 1) return "tower locked";
    GameBoard& board = _host.board();
    const economy::Price price = economy::buildPrice(mlTowersInfo::shared(), action.tower, board.getMoneyLevel());
    if (!price.allowed()) return economy::refusalText(price.refusal);
    // createTower receives only the tower's name, so the place is handed over as the host's
    // selection. It is cleared whether or not the tower was built, so that no selection carries
    // over to a later action.
    _host.setSelectedTowerPlaces(place);
    const UnitPointer tower = board.createTower(action.tower);
    _host.resetSelectedPlace();
    return tower ? std::string() : "the tower cannot be built";
}

std::string SimPlayer::upgrade(const SimAction& action) {
    bw::Vec2 position;
    if (!levelPlace(action.place, position)) return "no such place";
    GameBoard& board = _host.board();
    Unit* tower = board.towerAt(position);
    if (!tower) return "no tower there";
    if (!menuOffers(*tower, "showmenu_upgrade", true)) return "upgrading not offered";
    // Tested before the price, which is asked for the tower's current level and would have no next
    // level to refer to.
    if (tower->getLevel() >= tower->getMaxLevel()) return "at the last level";
    const economy::Price price = economy::upgradePrice(mlTowersInfo::shared(), tower->getName(),
                                                       static_cast<int>(tower->getLevel()), board.getMoneyLevel());
    if (!price.allowed()) return economy::refusalText(price.refusal);
    return board.upgradeTower(tower) ? std::string() : "the upgrade cannot be built";
}

std::string SimPlayer::sell(const SimAction& action) {
    bw::Vec2 position;
    if (!levelPlace(action.place, position)) return "no such place";
    GameBoard& board = _host.board();
    Unit* tower = board.towerAt(position);
    if (!tower) return "no tower there";
    // On level 0 a tower can be sold only if its own description switches the entry on; on later
    // levels only if it does not switch it off.
    if (!menuOffers(*tower, "showmenu_sell", board.getCurrentLevelIndex() != 0)) return "selling not offered";
    return board.removeTower(tower) ? std::string() : "the tower cannot be sold";
}

std::string SimPlayer::dig(const SimAction& action) {
    bw::Vec2 position;
    if (!levelPlace(action.place, position)) return "no such place";
    TowerPlaceBase* place = _host.placeAt(position);
    if (!place) return "no place there";
    GameBoard& board = _host.board();
    // Unlike build, dig does not test for an open place itself: it passes that state to digPrice,
    // so any refusal comes back with the price.
    const economy::Price price = economy::digPrice(mlTowersInfo::shared(), place->getActive(), board.getMoneyLevel());
    if (!price.allowed()) return economy::refusalText(price.refusal);
    return board.activateTowerPlace(place) ? std::string() : "the place cannot be dug";
}

std::string SimPlayer::hero(const SimAction& action) {
    // The cast gives null both when there is no hero and when the unit is not a Hero.
    Hero* hero = dynamic_cast<Hero*>(_host.board().getHero().get());
    if (!hero) return "no hero on this level";
    // The battle screen does not let the player order a dying hero.
    const FiniteState::State* state = hero->current_state();
    if (state && state->get_name() == MachineUnit::state_death) return "the hero is dead";
    const bw::Vec2 point(static_cast<float>(action.x), static_cast<float>(action.y));
    // moveTo decides whether the point can be reached; a false result leaves the order reported as
    // refused.
    return hero->moveTo(point) ? std::string() : "no route leads there";
}
