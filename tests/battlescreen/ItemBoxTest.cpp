// The item box and the item shop as a player uses them: picking, dropping on the road,
// refused drops, recharging, stock, purchases, upgrades and the shop's gift.
#include "BattleLayersTestSupport.h"
#include "app/ServicePlugin.h"
#include "battle/RouteGeometry.h"
#include "battle/UnitType.h"
#include "battlescreen/BoxMenu.h"
#include "battlescreen/ItemShop.h"
#include "battlescreen/WaveIcon.h"
#include "core/Macros.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "scenes/DialogConfirm.h"
#include "storage/DataBase.h"

namespace {

// These names do several jobs: key of the stock in the user data, record in the database, node
// name on the map and in the box, and part of the shop's paths.
constexpr const char* kBomb = "bonusitem_dynamit";
constexpr const char* kMine = "bonusitem_landmine";

class ItemBox : public BattleLayersTest {
protected:
    // Level 1, its first wave called so that the box opens; the bombs recharged.
    BoxMenu& startWithStock(int bombs, int mines) {
        // The stock goes in before the level starts, so the box meets it from the beginning. The
        // user data adds to what is there and does not replace it.
        UserData::shared().bonusitem_add(kBomb, bombs);
        UserData::shared().bonusitem_add(kMine, mines);
        start(1);
        EXPECT_EQ(layer().getBoxMenus().size(), 1u);
        BoxMenu& box = *layer().getBoxMenus().front();
        // Calling the first wave is what opens the box on this level; without it the buttons could
        // not be pressed.
        tap(layer().getWaveIcons().front()->getIconItem());
        // 60 * 21 = 1260 frames, or 21 s of play at 1/60 s each, which lets the bombs fill up
        // before the test begins.
        frames(60 * 21);
        return box;
    }
    // Used to check the fixed test points against the ground routes, with 70 as the distance
    // allowed.
    bool onRoad(const bw::Vec2& p) { return checkPointOnRoute(board().getCreepsRoutes(), p, 70, UnitLayer::earth); }
    int stock(const char* name) { return UserData::shared().bonusitem_count(name); }
    std::string countLabel(BoxMenu& box, const char* name) {
        return dynamic_cast<bw::Label*>(getNodeByPath(&box, std::string(name) + "/count"))->getString();
    }
    int bombsOnMap() {
        int n = 0;
        // A dropped item lies among the map objects under its item name, so only direct children
        // with that name are counted.
        for (bw::Node* child : layer().getObjectsNode()->getChildren())
            if (child->getName() == kBomb) ++n;
        return n;
    }
};

TEST_F(ItemBox, PickingAnItemWaitsForTheMapAndPressingItAgainLetsGo) {
    BoxMenu& box = startWithStock(2, 2);
    ASSERT_EQ(box.getStateId(), BoxMenu::kOpen) << "the first wave opens the box (not on level 0)";
    MenuItemCooldown* bomb = box.itemButton(kBomb);
    MenuItemCooldown* mine = box.itemButton(kMine);
    ASSERT_EQ(bomb->getStateId(), MenuItemCooldown::kIdle);
    ASSERT_EQ(mine->getStateId(), MenuItemCooldown::kIdle);

    // One press and what must hold after it: the box's state and the selected name, where an empty
    // name means that nothing is picked.
    struct Step {
        MenuItemCooldown* press;
        int state;
        const char* selected;
    };
    // Again: back to the open panel; another item: the selection moves, still waiting.
    for (const Step& step : {Step{bomb, BoxMenu::kWait, kBomb}, Step{bomb, BoxMenu::kOpen, ""},
                             Step{bomb, BoxMenu::kWait, kBomb}, Step{mine, BoxMenu::kWait, kMine}}) {
        tap(step.press);
        EXPECT_EQ(box.getStateId(), step.state);
        EXPECT_EQ(box.getSelectedName(), step.selected);
    }
    EXPECT_EQ(bomb->getStateId(), MenuItemCooldown::kIdle) << "the earlier choice is let go";
    EXPECT_EQ(mine->getStateId(), MenuItemCooldown::kSelected);

    // The mine is still selected here, so closing has to release the choice as well as hide the
    // buttons.
    box.closePanel();
    EXPECT_EQ(box.getStateId(), BoxMenu::kClose);
    EXPECT_EQ(mine->getStateId(), MenuItemCooldown::kIdle);
    EXPECT_FALSE(bomb->isVisible());
}

TEST_F(ItemBox, ABombLandsOnlyOnTheRoadAndARefusedOneIsNotUsedUp) {
    BoxMenu& box = startWithStock(1, 0);
    MenuItemCooldown* bomb = box.itemButton(kBomb);
    // Fixed points of level 1. The assertions below them make a changed map fail there, and not
    // later as a puzzling wrong stock.
    const bw::Vec2 road(300, 200), field(700, 380);
    ASSERT_TRUE(onRoad(road));
    ASSERT_FALSE(onRoad(field));
    // The field point must also miss every tower place, so that being off the road is the only
    // reason left for the refusal.
    ASSERT_EQ(layer().getTowerPlaceInLocation(field), nullptr);

    tap(bomb);
    ASSERT_EQ(box.getStateId(), BoxMenu::kWait);
    tapMap(field);
    // Stock is spent only when the board accepts the item. With a single bomb, a wrong deduction
    // would show as 0 here.
    EXPECT_EQ(stock(kBomb), 1) << "the board refused it: nothing used";
    EXPECT_EQ(bombsOnMap(), 0);
    EXPECT_EQ(bomb->getStateId(), MenuItemCooldown::kIdle) << "ready again at once";
    EXPECT_EQ(box.getStateId(), BoxMenu::kOpen);
    EXPECT_FALSE(layer().hasPendingItem());

    frames(40);  // past the box's short lock
    tap(bomb);
    tapMap(road);
    EXPECT_EQ(bombsOnMap(), 1);
    EXPECT_EQ(stock(kBomb), 0);
    EXPECT_EQ(countLabel(box, kBomb), "0");
    // The last bomb is gone, so the button goes to disabled and does not start to fill; with stock
    // left it would recharge, as the next test shows.
    EXPECT_EQ(bomb->getStateId(), MenuItemCooldown::kDisabled) << "stock used up";
}

TEST_F(ItemBox, AButtonStillFillingDoesNothingAndADropRechargesIt) {
    BoxMenu& box = startWithStock(3, 0);
    MenuItemCooldown* bomb = box.itemButton(kBomb);
    tap(bomb);
    tapMap({300, 200});
    ASSERT_EQ(stock(kBomb), 2);
    // Two of the three bombs remain, which is why the button fills again instead of being
    // disabled.
    ASSERT_EQ(bomb->getStateId(), MenuItemCooldown::kFilling);
    EXPECT_FLOAT_EQ(bomb->getDuration(), DataBase::shared().get<float>(kBomb, "cooldown", 0));
    // Gets past the box's short lock, so that the filling alone explains why the next press is
    // ignored. The item's cooldown has to be longer than these 40 frames.
    frames(40);
    tap(bomb);
    EXPECT_EQ(box.getStateId(), BoxMenu::kOpen);
    EXPECT_EQ(box.getSelectedName(), "");
    tapMap({320, 200});
    EXPECT_EQ(stock(kBomb), 2) << "a tap on the map after a press while filling drops nothing";
}

TEST_F(ItemBox, WithAutocloseATapOnTheMapFoldsTheBoxAway) {
    std::string box = shipped("ini/gamescene/skillsmenu.xml");
    const std::string off = "<autoclose value=\"false\"/>";
    // Guards the replacement: if the text were not found, replace() would get npos as its position
    // and throw.
    ASSERT_NE(box.find(off), std::string::npos);
    box.replace(box.find(off), off.size(), "<autoclose value=\"true\"/>");
    // Has to come before the level starts, because the box is built from this description. Writing
    // also clears the XML cache, so the changed file is the one read.
    write("ini/gamescene/skillsmenu.xml", box);
    BoxMenu& menu = startWithStock(2, 0);
    tap(menu.itemButton(kBomb));
    tapMap({300, 200});
    EXPECT_EQ(menu.getStateId(), BoxMenu::kClose);
    EXPECT_EQ(stock(kBomb), 1);
}

// Keeps the analytics events the game sends.
class KeptEvents : public ServiceSink {
public:
    explicit KeptEvents(std::vector<ParamCollection>& into) : events(into) {}
    void analytics(const ParamCollection& event) override { events.push_back(event); }

private:
    // The list belongs to the test, so the events can still be read while ServicePlugin owns the
    // sink. It must outlive the sink.
    std::vector<ParamCollection>& events;
};

TEST_F(ItemBox, TheShopGivesOnceSellsPacksAndRaisesLevelsOneByOne) {
    std::vector<ParamCollection> sent;
    // setSink hands back the sink it replaces, which is held here until the end of the test.
    std::unique_ptr<ServiceSink> previous = ServicePlugin::shared().setSink(std::make_unique<KeptEvents>(sent));
    start(1);
    ScoreCounter& wallet = ScoreCounter::shared();
    wallet.setMoney(ScoreCounter::kGold, 1000, true);
    layer().itemShop();
    auto* shop = top<ItemShop>();
    ASSERT_TRUE(shop);
    for (const char* item : ItemShop::kItems) EXPECT_EQ(stock(item), 10) << item << ": the first opening's gift";
    EXPECT_EQ(dynamic_cast<bw::Label*>(node("itemshop/menu/bonusitem_dynamit_count"))->getString(), "10");
    // A pack of ten has its own price in `cost10`; it is not worked out from the single price in
    // `cost`.
    const int ten = ItemShop::getCost(kBomb, 10);
    EXPECT_EQ(ten, DataBase::shared().get<int>(kBomb, "cost10", 0));
    EXPECT_EQ(ItemShop::getCost(kBomb, 1), DataBase::shared().get<int>(kBomb, "cost", 0));
    EXPECT_EQ(dynamic_cast<bw::Label*>(node("itemshop/menu/bonusitem_dynamit_buy10/cost"))->getString(),
              "@" + std::to_string(ten));

    EXPECT_EQ(dynamic_cast<bw::Label*>(node("itemshop/gold"))->getString(), "@1000");
    tapPath("itemshop/menu/bonusitem_dynamit_buy10");
    EXPECT_EQ(stock(kBomb), 20);
    EXPECT_EQ(wallet.getMoney(ScoreCounter::kGold), 1000 - ten);
    EXPECT_EQ(dynamic_cast<bw::Label*>(node("itemshop/gold"))->getString(), "@" + std::to_string(1000 - ten));
    // One gold below the pack's price, the closest amount that must still be refused.
    wallet.setMoney(ScoreCounter::kGold, ten - 1, true);
    tapPath("itemshop/menu/bonusitem_dynamit_buy10");
    EXPECT_EQ(stock(kBomb), 20) << "short of gold: nothing bought";

    // The upgrade panel: level 2 before level 1 is refused, level 1 asks first.
    wallet.setMoney(ScoreCounter::kGold, 1000, true);
    // The purse was refilled just before, so the refusal of level 2 comes from the missing level 1
    // and not from a lack of gold.
    tapPath("itemshop/menu/bonusitem_dynamit_upgrade");
    EXPECT_EQ(shop->getActiveItem(), kBomb);
    tapPath("itemshop/bonusitem_dynamit/menu/2");
    ASSERT_TRUE(top<DialogConfirm>());
    EXPECT_EQ(top()->getName(), ItemShop::kFailKey);
    // The back key closes the refusal dialog, and the frames let it go before the next button is
    // tapped.
    input().injectBackKey();
    frames(30);
    tapPath("itemshop/bonusitem_dynamit/menu/1");
    ASSERT_TRUE(top<DialogConfirm>());
    EXPECT_EQ(top()->getName(), ItemShop::kUpgradeKey);
    tapPath("dialog_bunusitem_upgrade/panel/menu/yes");
    frames(30);
    EXPECT_EQ(UserData::shared().get<int>("BonusItemLevel" + std::string(kBomb), 0), 1);
    // The purse was set to 1000 before the panel opened, and the refused level 2 took nothing, so
    // the first level's price is the whole difference.
    EXPECT_EQ(wallet.getMoney(ScoreCounter::kGold), 1000 - DataBase::shared().get<int>(kBomb, "cost", 1));
    auto* first = dynamic_cast<bw::MenuItem*>(node("itemshop/bonusitem_dynamit/menu/1"));
    EXPECT_FALSE(first->isEnabled()) << "a level bought is no longer offered";

    // The first close leaves the upgrade panel, the second the shop; the gift came once.
    input().injectBackKey();
    frames(2);
    EXPECT_EQ(shop->getActiveItem(), "");
    EXPECT_EQ(top(), shop);
    input().injectBackKey();
    frames(30);
    EXPECT_NE(top(), shop);
    // Opened a second time to show that the gift is not repeated. The mines were never bought, so
    // a second gift would read 20 instead of 10.
    layer().itemShop();
    EXPECT_EQ(stock(kMine), 10);

    std::vector<std::string> purchases;
    // rfind with position 0 can match only at the start of the text, so this keeps just the events
    // whose name begins with `shop_`.
    for (const ParamCollection& event : sent)
        if (event.get("event").rfind("shop_", 0) == 0)
            purchases.push_back(event.get("event") + " " + event.get("item") + " " + event.get("level"));
    // The purchase ends in a space because its event carries no level. The purchase short of gold
    // and the refused level 2 must not appear, which is why the whole list is compared.
    EXPECT_EQ(purchases, (std::vector<std::string>{"shop_item_buy bonusitem_dynamit ",
                                              "shop_item_upgrade bonusitem_dynamit 1"}));
    // The earlier sink goes back while `sent` still exists, since the kept sink writes into it.
    ServicePlugin::shared().setSink(std::move(previous));
}

TEST_F(ItemBox, EveryItemHurtsTheCreepItLandsOn) {
    for (const char* item : {"bonusitem_dynamit", "bonusitem_landmine", "bonusitem_icebomb", "bonusitem_firerain"}) {
        SCOPED_TRACE(item);
        // The same seed for each item, so that all four face the same run of random numbers.
        bw::gameRandom().seed48(7);
        start(1);
        tap(layer().getWaveIcons().front()->getIconItem());
        Unit* creep = nullptr;
        // Waits up to 600 frames, or 10 s, for a creep that has passed x = 100.
        for (int i = 0; i < 600 && !creep; ++i) {
            frames(1);
            for (bw::Node* child : layer().getObjectsNode()->getChildren()) {
                auto* unit = dynamic_cast<Unit*>(child);
                if (unit && unit->getType() == UnitType::creep && unit->getPositionX() > 100) creep = unit;
            }
        }
        ASSERT_TRUE(creep);
        // Holds the creep through the next frames: the item may kill it and the map drop it, yet
        // its health is still read afterwards.
        IntrusivePtr<Unit> target(creep);
        const float health = target->getCurrentHealth();
        // Goes straight to the board, past the box, so neither stock nor cooldown plays a part.
        ASSERT_TRUE(board().createBonusItem(target->getPosition(), item));
        frames(30);
        EXPECT_LT(target->getCurrentHealth(), health);
        // The fixture sets up once per test, but this loop starts four battles, so each one is
        // taken down here. The scene is released before the director is reset, as in TearDown.
        scene = nullptr;
        bw::Director::instance().reset();
    }
}

TEST(ItemShopMacros, LevelMacrosCountThreeLevelsEach) {
    struct Case {
        int level;
        const char* macro;
    };
    // The cases sit at the edges of the groups: 3 is the last level of group 1, 4 the first of
    // group 2 and 7 the first of group 3. Level 0, nothing bought yet, already counts as group 1.
    for (const Case& c : {Case{0, "1"}, Case{3, "1"}, Case{4, "2"}, Case{7, "3"}}) {
        UserData::shared().write("BonusItemLevel" + std::string(kBomb), c.level);
        // The macros are set by this call, so it has to run again after each change of the stored
        // level.
        ItemShop::initializeMacroses();
        EXPECT_EQ(xmlLoader::macros::get(std::string(kBomb) + "_level"), c.macro) << "level " << c.level;
    }
    // The user data is shared by the whole process, so the level goes back to 0 for the tests that
    // follow.
    UserData::shared().write("BonusItemLevel" + std::string(kBomb), 0);
}

}  // namespace
