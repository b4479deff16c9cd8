// The callback names booked for the battle screen's own layers are answered by the
// classes that load those descriptions, so the content check cannot pass a dead button.
#include "BattleScreenSupport.h"
#include "battlescreen/BoxMenu.h"
#include "battlescreen/GamePauseLayer.h"
#include "battlescreen/ItemShop.h"
#include "scenes/CallbackContracts.h"

namespace {

using ScreenCallbackTables = BattleScreenTest;

// A name a booked entry stands for; the box's item names come from its own description.
std::string probe(const std::string& entry, const std::string& item) {
    if (entry.back() == ':') return entry + item;
    if (entry.back() == '*') return item;
    return entry;
}

TEST_F(ScreenCallbackTables, TheBoxTheShopAndThePauseAnswerEveryBookedName) {
    start(1);
    IntrusivePtr<BoxMenu> box = BoxMenu::create();
    IntrusivePtr<ItemShop> shop = ItemShop::create();
    IntrusivePtr<GamePauseLayer> pause = GamePauseLayer::create();
    ASSERT_TRUE(box && shop && pause);
    const std::pair<const char*, NodeExt*> owners[] = {
        {BoxMenu::kDescription, box.get()}, {ItemShop::kDescription, shop.get()}, {GamePauseLayer::kDescription, pause.get()}};
    for (const auto& [description, owner] : owners) {
        const callbackContracts::Contract* contract = callbackContracts::find(description);
        ASSERT_TRUE(contract) << description;
        for (const std::string& entry : contract->names)
            EXPECT_TRUE(owner->get_callback_by_description(probe(entry, "bonusitem_landmine"))) << description << " " << entry;
        EXPECT_FALSE(callbackContracts::offers(contract->names, "timefast")) << description;
    }
}

}  // namespace
