#include "battlescreen/BattleScreenKinds.h"

#include "battlescreen/BoxMenu.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/GamePauseLayer.h"
#include "battlescreen/HeroIcon.h"
#include "battlescreen/ItemShop.h"
#include "battlescreen/UnitInfo.h"
#include "battlescreen/VictoryMenu.h"
#include "factory/Factory.h"
#include "scenes/CallbackContracts.h"
#include "scenes/DialogConfirm.h"

void bookBattleScreenKinds(Factory& factory) {
    factory.book<HeroIcon>("heroicon");
    // Descriptions the battle screen's classes load into themselves, with the callback
    // names each offers its buttons.
    callbackContracts::book(GameLayer::kDescription, GameLayer::callbackNames());
    callbackContracts::book(UnitInfo::kDescription, UnitInfo::callbackNames());
    callbackContracts::book(GameLayer::kWikiDescription, GameLayer::callbackNames(), callbackContracts::Built::Around);
    // The item box, the shop, the pause and the result layers, as their
    // get_callback_by_description answers (the box: its items' names too).
    using callbackContracts::join;
    callbackContracts::book(BoxMenu::kDescription, join({"open", "close", "itemshop", "bonusitem_*"}, NodeExt::callbackNames()));
    const CallbackNames shop = join({"buy:", "buy5:", "buy10:", "upgrade:", "info:"}, LayerExt::callbackNames());
    callbackContracts::book(ItemShop::kDescription, shop);
    callbackContracts::book("ini/layers/itemshop_upgrade.xml", shop);
    callbackContracts::book(ItemShop::kUpgradeDialog, DialogConfirm::callbackNames());
    callbackContracts::book(ItemShop::kFailDialog, DialogConfirm::callbackNames());
    callbackContracts::book(GamePauseLayer::kDescription,
                            join({"resume", "restart", "quit", "music_on", "music_off", "sound_on", "sound_off"},
                                 LayerExt::callbackNames()));
    for (const char* result : {"victory.xml", "defeat.xml"})
        callbackContracts::book(std::string(VictoryMenu::kFolder) + "/" + result,
                                join({"info1", "info2", "info3"}, NodeExt::callbackNames()));
}
