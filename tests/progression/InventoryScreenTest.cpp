// The inventory screen as the package ships it, driven with taps and drags: attaching a
// gear by dragging it onto its slot (and seeing it in the next battle's tower), merging,
// selling, enlarging, and leaving no listener behind.
#include <string>

#include "ScreenFixture.h"
#include <cmath>

#include "battle/GameBoard.h"
#include "battle/HeadlessBattleHost.h"
#include "core/Convert.h"
#include "battle/Unit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "progression/InventoryGearList.h"
#include "progression/InventoryLayer.h"
#include "progression/InventoryScene.h"
#include "progression/UnitDetails.h"
#include "progression/UnitMenu.h"

namespace {

class Inventory : public ProgressionScreens {
protected:
    // Pushes the inventory over the screen, as the map does.
    InventoryLayer* open() {
        pushInventoryScene();
        driver.frames(2);
        // Null when the inventory did not become the running scene; the tests assert on the result
        // before using it.
        auto* scene = dynamic_cast<InventoryScene*>(bw::Director::instance().getRunningScene());
        return scene ? scene->getInventoryLayer() : nullptr;
    }
    // The list button of the first stack of `kind` (of `level` when given).
    static GearIcon* button(InventoryLayer* layer, const std::string& kind, int level = 0) {
        // The cast skips entries that are not gear icons, and level 0 accepts any level. The list
        // can be rebuilt, so ask for the icon again after a drag or a dialog instead of keeping
        // the pointer.
        InventoryGearList* list = layer->getGearMenu();
        for (size_t i = 0; i < list->getItemsCount(); ++i)
            if (auto* icon = dynamic_cast<GearIcon*>(list->getItem(i)))
                if (icon->getGear()->getName() == kind && (level == 0 || icon->getGear()->getLevel() == level))
                    return icon;
        return nullptr;
    }
    static std::string label(bw::Node* root, const std::string& path) {
        auto* text = getNodeByPath<bw::Label>(root, path);
        return text ? text->getString() : "<none>";
    }
};

TEST_F(Inventory, OpensOnTheFirstTowerWithTheGearInStacksAndFreePlaces) {
    inventory().add("power", 2);
    inventory().add("power", 2);
    inventory().add("rate", 1);
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getUnitMenu()->getSelected(), "arrow") << "the catalogue's first tower";
    EXPECT_EQ(label(layer, "unitdetails/name"), Language::shared().string("arrow_name", 10));
    // The counter shows stacks, not gears: the two equal power gears share one place, so three
    // gears count as 2.
    EXPECT_EQ(label(layer, "inventorycounter/value"), "2/" + std::to_string(inventory().capacity()));
    InventoryGearList* list = layer->getGearMenu();
    EXPECT_EQ(list->getItemsCount(), static_cast<size_t>(inventory().capacity())) << "2 stacks and the free places";
    EXPECT_EQ(button(layer, "power")->getCount(), 2);
    ASSERT_TRUE(list->getSelectedGear()) << "the first stack is selected";
    EXPECT_EQ(list->getSelectedGear()->getName(), "power");
    // costSell() takes the gear's level. Here level and stack size are both 2; the selling test
    // further down, with a single gear of level 3, tells them apart.
    EXPECT_EQ(label(layer, "gearbuttonsmenu/sell/cost"), "@" + std::to_string(GearsBase::shared().costSell(2)));
    // Choosing a stack previews it: a kind the tower lacks shows a gain in green.
    ASSERT_TRUE(tapIn(list, button(layer, "power")->getName()));
    auto* preview = getNodeByPath<bw::Label>(layer, "unitdetails/stats/gearpower");
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->getString().front(), '+') << preview->getString();
    EXPECT_EQ(preview->getColor().g, 170);
    EXPECT_FALSE(driver.savePicture("inventory_" + Language::shared().getCurrentLanguage()).empty());
    // The info button opens what the chosen gear does.
    EXPECT_EQ(layer->getUnitInfoPath(), "ini/unitinfo/levelaward_power.xml");
    ASSERT_TRUE(tapIn(layer, "unitdetails/menu/info"));
    auto* scene = dynamic_cast<SmartScene*>(bw::Director::instance().getRunningScene());
    ASSERT_TRUE(scene);
    // The page is a layer pushed onto the same scene, so the top layer changes while the inventory
    // stays below it.
    EXPECT_NE(scene->getTopLayer(), layer) << "the gear's page is pushed";
    EXPECT_TRUE(getNodeByPath(scene->getTopLayer(), "panel/icon"));
    EXPECT_FALSE(driver.savePicture("levelaward_power_en").empty());
}

// The range of a freshly built tower of `name` on a headless board.
float towerRadius(const std::string& name) {
    // The host is declared before the tower, so the tower is released first, while its board still
    // exists. A tower that cannot be built gives -1, which the check on the first reading turns
    // into a failure.
    HeadlessBattleHost host;
    IntrusivePtr<Unit> tower = host.board().buildTower(name, 1, nullptr);
    return tower ? tower->getRadius() : -1;
}

TEST_F(Inventory, ADraggedGearOnItsSlotIsAttachedAndTheNextBattlesTowerCarriesIt) {
    // Measured before any gear is attached, as the base for the comparison after the restart. The
    // cannon is the control: its range must not change.
    const float arrowBefore = towerRadius("arrow"), cannonBefore = towerRadius("cannon");
    ASSERT_GT(arrowBefore, 0);
    inventory().add("radius", 3);
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    GearIcon* icon = button(layer, "radius");
    ASSERT_TRUE(icon);
    // The gear is held away from the pointer by this shift, so the pointer has to stop short of
    // the slot: for a slot at (500, 300) it is released at (500, 260).
    const bw::Vec2 shift(0, 40);  // "shiftonpullgear"
    const bw::Vec2 wrongSlot = layer->getUnitDetails()->slotOnScreen("power");
    driver.drag(bw::testing::ScreenDriver::centreOf(*icon), wrongSlot - shift, 10);
    driver.frames(2);
    EXPECT_FALSE(topDialog());
    EXPECT_FALSE(TowerEquipment::shared().isExist("arrow", "radius")) << "dropped on another kind's slot: nothing";
    EXPECT_FALSE(layer->getGearMenu()->isDragging());

    // The icon is looked up again, as the first drag may have left the old pointer out of date.
    icon = button(layer, "radius");
    ASSERT_TRUE(icon);
    const bw::Vec2 slot = layer->getUnitDetails()->slotOnScreen("radius");
    driver.drag(bw::testing::ScreenDriver::centreOf(*icon), slot - shift, 10);
    driver.frames(2);
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_attachgear");
    ASSERT_TRUE(answer("yes"));
    driver.frames(2);
    // find() answers with the level of the attached gear, here the 3 it was added with.
    EXPECT_EQ(TowerEquipment::shared().find("arrow", "radius"), 3);
    EXPECT_FALSE(button(layer, "radius")) << "an attached gear leaves the list";
    EXPECT_TRUE(getNodeByPath(layer, "unitdetails/stats/menugears/radius")) << "it sits on its slot";
    const float factor = GearsBase::shared().baseRadius() + GearsBase::shared().radius(3);
    // The percentage is cut to one decimal, not rounded: a factor of 1.2567 gives 1256.7, then
    // 1256, and shows as 125.6%.
    EXPECT_EQ(label(layer, "unitdetails/stats/radius"), toStr(std::trunc(factor * 1000) / 10) + "%");

    // After a restart, the next battle's arrow towers reach further; cannons do not.
    UserData::shared().save();
    restart();
    // A tolerance, because the expected range is itself a product of rounded floats.
    EXPECT_NEAR(towerRadius("arrow"), arrowBefore * factor, 0.01f);
    EXPECT_FLOAT_EQ(towerRadius("cannon"), cannonBefore);
}

TEST_F(Inventory, MergingPaysOnlyForAMergeAndSellingPaysForTheGearSold) {
    inventory().add("crit", 2);
    inventory().add("crit", 2);
    setGold(1000);
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(tapIn(layer, "gearbuttonsmenu/upgrade"));
    ASSERT_TRUE(answer("yes"));
    driver.frames(2);
    // The price goes by the level of the gears put in, 2, and not by the level 3 that comes out.
    EXPECT_EQ(gold(), 1000 - GearsBase::shared().costUpgrade(2));
    EXPECT_FALSE(inventory().isExistEqual("crit", 2));
    GearIcon* merged = button(layer, "crit");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->getGear()->getLevel(), 3);
    EXPECT_EQ(merged->getGear()->getState(), GearItem::Upgrading);
    // A merge is counted under two keys, both ending in the new level: one with the gear's kind
    // and one with "any", so quests can ask for either.
    EXPECT_EQ(UserData::shared().get<int>("QuestTaskGearUpgradecrit3", 0), 1);
    EXPECT_EQ(UserData::shared().get<int>("QuestTaskGearUpgradeany3", 0), 1);

    // A single gear cannot merge: the information only, nothing paid.
    const int before = gold();
    ASSERT_TRUE(tapIn(layer, "gearbuttonsmenu/upgrade"));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_failupgrade_gears");
    ASSERT_TRUE(answer("yes"));
    EXPECT_EQ(gold(), before);

    // Its timer can be finished for gold: "rate" asks, pays the remaining time's price.
    merged = button(layer, "crit");  // the list is built afresh when a dialog closes over it
    ASSERT_TRUE(merged);
    ASSERT_TRUE(tapIn(layer->getGearMenu(), merged->getName()));
    // Read before the question opens, because the price checked after the payment is worked out
    // from it.
    const int remaining = static_cast<int>(merged->getGear()->getTime());
    ASSERT_GT(remaining, 0);
    auto* sell = dynamic_cast<mlMenuItem*>(layer->getChildByPath("gearbuttonsmenu/sell"));
    ASSERT_TRUE(sell);
    EXPECT_FALSE(sell->isEnabled()) << "a gear whose timer runs cannot be sold";
    ASSERT_TRUE(tapIn(layer, "gearbuttonsmenu/rate"));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_ratetime");
    // A refusal must cost nothing and leave the timer running, so that the same question can be
    // asked again and accepted.
    ASSERT_TRUE(answer("no"));
    EXPECT_EQ(gold(), before);
    ASSERT_TRUE(tapIn(layer, "gearbuttonsmenu/rate"));
    ASSERT_TRUE(answer("yes"));
    EXPECT_EQ(gold(), before - GearsBase::shared().costRate(remaining));
    const int afterRate = gold();

    // Once the timer has ended, selling pays and removes the gear.
    clock.advance(2);  // finished within a second of the payment
    // The clock and the frames move separately: the clock passes the end of the timer, and the
    // frames give the screen the chance to notice it.
    driver.advance(1.5f);
    ASSERT_TRUE(button(layer, "crit"));
    EXPECT_EQ(button(layer, "crit")->getGear()->getState(), GearItem::Idle);
    ASSERT_TRUE(tapIn(layer, "gearbuttonsmenu/sell"));
    ASSERT_TRUE(answer("yes"));
    driver.frames(2);
    // One gear of level 3 is sold, so the price is that of level 3. The gold is compared with the
    // amount after the timer was paid for, which keeps the two payments apart.
    EXPECT_EQ(gold(), afterRate + GearsBase::shared().costSell(3));
    EXPECT_FALSE(button(layer, "crit"));
    restart();
    EXPECT_EQ(gold(), afterRate + GearsBase::shared().costSell(3)) << "the sale is kept";
}

TEST_F(Inventory, AFreePlaceOffersMorePlacesAndAFullStackOfThreeAsksFirst) {
    fillInventory("power");
    // Gears that join an existing stack take no new place, so the inventory stays exactly full.
    for (int i = 0; i < 3; ++i) inventory().add("rate", 1);  // joins the rate 1 stack: 4 of them
    setGold(100000);
    InventoryLayer* layer = open();
    ASSERT_TRUE(layer);
    const int capacity = inventory().capacity();
    InventoryGearList* list = layer->getGearMenu();
    // With room left, the list has as many entries as the capacity. When full it gets one more, as
    // there must still be a free place to tap for buying room.
    EXPECT_EQ(list->getItemsCount(), static_cast<size_t>(capacity + 1)) << "full: still one free place";
    // Merging from a stack of 3 or more in a full inventory needs a place first.
    ASSERT_TRUE(button(layer, "rate", 1));
    // The buttons act on the selected stack, so the stack of four has to be chosen before merging.
    ASSERT_TRUE(tapIn(list, button(layer, "rate", 1)->getName()));
    ASSERT_EQ(list->getSelectedCount(), 4);
    ASSERT_TRUE(tapIn(layer, "gearbuttonsmenu/upgrade"));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_expandinventory");
    ASSERT_TRUE(answer("no"));

    // Free places are named by their index in the list, and the last entry is the extra one: a
    // capacity of 20 gives 21 entries and the name "empty20".
    ASSERT_TRUE(tapIn(list, "empty" + std::to_string(list->getItemsCount() - 1)));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_expandinventoryrequest");
    // Read before the answer, since the purchase changes the capacity and the next enlargement may
    // have another price.
    const int price = GearsBase::shared().costExpandInventory();
    ASSERT_TRUE(answer("yes"));
    driver.frames(2);
    EXPECT_EQ(inventory().capacity(), capacity + static_cast<int>(GearsBase::shared().expandInventoryValue()));
    EXPECT_EQ(gold(), 100000 - price);
    EXPECT_EQ(label(layer, "inventorycounter/value"),
              std::to_string(inventory().reservedSpace()) + "/" + std::to_string(inventory().capacity()));
}

TEST_F(Inventory, TenVisitsLeaveNoListenerBehind) {
    inventory().add("power", 1);
    // The counts are taken before the first visit and compared afterwards, not expected to be
    // zero, as other objects may be listening too.
    const size_t inventoryListeners = inventory().observers.size();
    const size_t goldListeners = ScoreCounter::shared().observer(ScoreCounter::kGold).size();
    const size_t languageListeners = Language::shared().observer.size();
    for (int visit = 0; visit < 10; ++visit) {
        InventoryLayer* layer = open();
        ASSERT_TRUE(layer);
        ASSERT_TRUE(tapIn(layer, "menu/close"));
        driver.advance(0.5f);
        // The scene below must be running again before the next visit; otherwise the inventories
        // would stack up and keep their listeners for that reason.
        EXPECT_EQ(bw::Director::instance().getRunningScene(), screen.get()) << "closed back to the screen below";
    }
    EXPECT_EQ(inventory().observers.size(), inventoryListeners);
    EXPECT_EQ(ScoreCounter::shared().observer(ScoreCounter::kGold).size(), goldListeners);
    EXPECT_EQ(Language::shared().observer.size(), languageListeners);
}

}  // namespace
