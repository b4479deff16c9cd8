#include "battlescreen/BattleScreenKinds.h"

#include "battlescreen/HeroIcon.h"
#include "factory/Factory.h"

void bookBattleScreenKinds(Factory& factory) { factory.book<HeroIcon>("heroicon"); }
