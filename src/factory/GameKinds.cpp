#include "factory/GameKinds.h"

#include "battle/events/BoardEventKinds.h"
#include "battlescreen/BattleScreenKinds.h"
#include "factory/Factory.h"
#include "progression/LaunchScreenKinds.h"
#include "progression/ProgressionKinds.h"

void bookGameKinds(Factory& f) {
    // "createunit", "createwildfire", "areadamage", "wavegenerator", "playerdamage",
    // "killtarget".
    bookBoardEvents(f);
    // "heroicon".
    bookBattleScreenKinds(f);
    // Quest tasks and awards, the "map" scene, the inventory's panels.
    bookProgressionKinds(f);
    bookLaunchScreenKinds(f);
}
