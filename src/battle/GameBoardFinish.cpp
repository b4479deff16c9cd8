// The end of a level: when it is over, the stars, the progress records and the rewards.
#include <algorithm>
#include <vector>

#include "app/Statistic.h"
#include "battle/Collection.h"
#include "battle/GameBoard.h"
#include "battle/LevelParams.h"
#include "battle/ScoreCounter.h"
#include "battle/mlTowersInfo.h"
#include "progression/Achievements.h"
#include "storage/UserData.h"

int GameBoard::livesLeft() {
    // Unsealed again only after some counter changed, not on every frame.
    const uint64_t changes = ScoreCounter::changeCount();
    if (!_livesKnown || changes != _livesSeenAt) {
        _lives = ScoreCounter::shared().getMoney(ScoreCounter::kLives);
        _livesSeenAt = changes;
        _livesKnown = true;
    }
    return _lives;
}

bool GameBoard::checkGameFinished() {
    const int lives = livesLeft();
    // A lost level ends even with creeps left; a won one when the last wave is out and
    // the board holds no creep.
    const bool over = lives < 1 || (_wavesFinished && !hasCreeps());
    if (!over || !_host.isLevelFinishedAllowed()) return false;
    onFinishGame();
    return true;
}

void GameBoard::onFinishGame() {
    // A copy: "stop" ends the death of a unit still among the live ones (a projectile
    // that missed), which then leaves `_units` at once.
    const std::vector<UnitPointer> live = _units;
    for (const UnitPointer& unit : live) unit->MachineUnit::stop();
    // The result is recorded once per battle, however often the end is seen.
    if (_isGameFinished) return;
    _isGameFinished = true;

    const int lives = ScoreCounter::shared().getMoney(ScoreCounter::kLives);
    _finishParams.livesLeft = lives;
    _finishParams.stars = countStars(lives, _star1, _star2, _star3);

    UserData& user = UserData::shared();
    if (lives < 1) {
        payAchievement("level_failed", 1);
        user.write("lastgameresult", 1);
    } else {
        payAchievement("level_won", 1);
        user.level_complite(_currentLevelIndex);
        user.level_setScoresByIndex(_currentLevelIndex, gameModeIndex(_gameMode), _finishParams.stars);
        user.write("lastgameresult", 2);
    }
    event_levelFinished();
    _host.onFinishGame(_finishParams);
    LevelParams::shared().onLevelFinished(_currentLevelIndex, _finishParams.stars, _gameMode);
    mlTowersInfo::shared().checkAvailabledTowers();
    // A score below 0 (negative armor in the content) records as 0, not as a huge value.
    user.records_setByLevel(_currentLevelIndex, static_cast<int>(std::max(0.0f, _levelScores)));
    _resultSaved = user.save();
    // The games service's leaderboard takes records_total() here once that service exists.
}

void GameBoard::event_levelFinished() {
    // The statistics events themselves carry no game logic; the difficulty store does.
    statistic::level_finished(_finishParams.stars, _currentLevelIndex, _gameMode, false);
    statistic::level_finished(_finishParams.stars, _currentLevelIndex, _gameMode, true);
    Collection::shared().levelResult(_currentLevelIndex, _finishParams.stars);
}
