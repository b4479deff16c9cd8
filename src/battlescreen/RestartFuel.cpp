#include "battlescreen/RestartFuel.h"

#include "battle/LevelParams.h"
#include "battle/ScoreCounter.h"
#include "battlescreen/GameLayer.h"

int restartFuelCost() {
    GameLayer* layer = GameLayer::getInstance();
    if (!layer) return 0;
    const GameBoard& board = layer->getGameBoard();
    return LevelParams::shared().getFuel(board.getCurrentLevelIndex(), board.getGameMode() == GameMode::hard);
}

// Equal is enough: the fuel is taken when the restarted level begins.
bool canPayRestart() { return ScoreCounter::shared().getMoney(ScoreCounter::kFuel) >= restartFuelCost(); }
