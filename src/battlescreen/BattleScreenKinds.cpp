#include "battlescreen/BattleScreenKinds.h"

#include "battlescreen/GameLayer.h"
#include "battlescreen/HeroIcon.h"
#include "battlescreen/UnitInfo.h"
#include "factory/Factory.h"
#include "scenes/CallbackContracts.h"

void bookBattleScreenKinds(Factory& factory) {
    factory.book<HeroIcon>("heroicon");
    // Descriptions the battle screen's classes load into themselves, with the callback
    // names each offers its buttons.
    callbackContracts::book(GameLayer::kDescription, GameLayer::callbackNames());
    callbackContracts::book(UnitInfo::kDescription, UnitInfo::callbackNames());
    callbackContracts::book(GameLayer::kWikiDescription, GameLayer::callbackNames(), callbackContracts::Built::Around);
}
