// Building, upgrading, selling and digging through the battle screen's menus, as a
// player taps them, and the orders the menus and the board refuse alike.
#include "BattleScreenSupport.h"
#include "battle/UnitType.h"
#include "battle/mlTowersInfo.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuDig.h"
#include "battlescreen/MenuTower.h"
#include "battlescreen/TowerPlace.h"
#include "storage/UserData.h"

namespace {

using BattleMenus = BattleScreenTest;

// One place is carried through building, an upgrade to level 2 and a sale. Building and upgrading
// close their menu, so the next order starts with a fresh tap on the map.
TEST_F(BattleMenus, ATowerIsBuiltUpgradedAndSoldByTapping) {
    start(1);
    const bw::Vec2 place = layer().getTowerPlaces().at(0)->getPosition();
    const int gold = board().getMoneyLevel();
    MenuCreateTower& build = *layer().getMenuCreateTower();

    tapMap(place);
    ASSERT_FALSE(build.isHidden());
    frames(40);  // the opening animation's lock
    // Tapping a type only selects it and shows its range; the tower is ordered by the confirm item
    // that then appears.
    tap(build.item("arrow"));
    ASSERT_TRUE(build.getConfirmItem()->isVisible());
    EXPECT_EQ(build.getSelectedTower(), "arrow");
    ASSERT_TRUE(layer().getRadiusSprite());
    EXPECT_EQ(layer().getRadiusSprite()->getParent(), layer().getObjectsNode()) << "the range of the choice is shown";
    tap(build.getConfirmItem());

    Unit* tower = board().towerAt(place);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(board().getMoneyLevel(), gold - static_cast<int>(mlTowersInfo::shared().getCost("arrow", 1)));
    EXPECT_TRUE(build.isHidden());
    // The range sprite is kept when hidden and only loses its parent, so the parent, not the
    // pointer, tells whether it shows.
    EXPECT_EQ(layer().getRadiusSprite()->getParent(), nullptr);

    MenuTower& menu = *layer().getMenuTower();
    tapMap(place);
    ASSERT_FALSE(menu.isHidden());
    ASSERT_EQ(menu.getUnit(), tower);
    tap(menu.getUpgradeButton());
    Unit* upgraded = board().towerAt(place);
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->getLevel(), 2u);
    EXPECT_TRUE(menu.isHidden());

    tapMap(place);
    ASSERT_TRUE(menu.getSellButton()->isVisible());
    const int beforeSale = board().getMoneyLevel();
    tap(menu.getSellButton());
    EXPECT_TRUE(menu.isSellArmed());
    EXPECT_NE(board().towerAt(place), nullptr) << "the first tap only arms the sale";
    tap(menu.getConfirmButton());
    EXPECT_EQ(board().towerAt(place), nullptr);
    EXPECT_EQ(board().getMoneyLevel(), beforeSale + static_cast<int>(mlTowersInfo::shared().getSellCost("arrow", 2)));
    EXPECT_NE(layer().getTowerPlaceInLocation(place), nullptr) << "the place is free again";
}

TEST_F(BattleMenus, AClosedPlaceIsDugOpenThroughItsMenu) {
    std::string level = shipped("ini/maps/map1.xml");
    const std::string first = "<place x=\"300\" y=\"280\" active=\"yes\"/>";
    // The edit works on the shipped map's exact text; a changed map stops the test here, before
    // replace would be given npos and throw. The file must be written before start reads it.
    ASSERT_NE(level.find(first), std::string::npos);
    level.replace(level.find(first), first.size(), "<place x=\"300\" y=\"280\" active=\"no\"/>");
    write("ini/maps/map1.xml", level);
    start(1);
    ASSERT_TRUE(layer().getMenuDig());
    TowerPlace* place = layer().getTowerPlaceInLocation({300, 280});
    ASSERT_TRUE(place);
    ASSERT_FALSE(place->getActive());

    tapMap(place->getPosition());
    MenuDig& dig = *layer().getMenuDig();
    EXPECT_FALSE(dig.isHidden());
    EXPECT_TRUE(layer().getMenuCreateTower()->isHidden()) << "a closed place offers no towers";
    const int gold = board().getMoneyLevel();
    tap(dig.item("dig"));
    tap(dig.item("confirm"));
    EXPECT_TRUE(place->getActive());
    EXPECT_EQ(board().getMoneyLevel(), gold - mlTowersInfo::shared().getDigCost());
    EXPECT_TRUE(dig.isHidden());
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);

    // Open now, the place offers the build menu.
    tapMap(place->getPosition());
    EXPECT_FALSE(layer().getMenuCreateTower()->isHidden());
}

// The board is asked directly as well as through the menus, since a hidden button says nothing
// about orders that reach the board another way.
TEST_F(BattleMenus, ExcludedTypesClosedPlacesAndTheBaseAreRefusedByMenuAndBoard) {
    start(0);  // the first level keeps the tesla tower off its menu
    MenuCreateTower& build = *layer().getMenuCreateTower();
    ASSERT_TRUE(build.isExcluded("tesla"));
    TowerPlace* place = layer().getTowerPlaces().at(0).get();
    tapMap(place->getPosition());
    ASSERT_FALSE(build.isHidden());
    EXPECT_FALSE(build.item("tesla")->isVisible());
    EXPECT_TRUE(build.item("tesla_un")->isVisible());
    EXPECT_TRUE(build.item("arrow")->isVisible());
    // The board refuses it as well, on the selected place.
    EXPECT_EQ(board().createTower("tesla"), nullptr);
    EXPECT_EQ(board().towerAt(place->getPosition()), nullptr);
    // A closed place refuses any tower.
    place->setActive(false);
    EXPECT_EQ(board().createTower("arrow"), nullptr);
    // The place is still selected, so the same order passing once it is open shows that only the
    // closed state had blocked it.
    place->setActive(true);
    EXPECT_NE(board().createTower("arrow"), nullptr);

    // The base: its menu offers no sale and the board will not sell it.
    IntrusivePtr<Unit> base = Unit::create("ini/units/towers", "arrow1.xml");
    ASSERT_TRUE(base);
    base->setType(UnitType::base);
    base->setPosition({1000, 600});
    board().addUnit(base);
    ASSERT_EQ(board().getBaseUnit(), base.get());
    frames(40);
    tapMap(base->getPosition());
    MenuTower& menu = *layer().getMenuTower();
    ASSERT_EQ(menu.getUnit(), base.get());
    EXPECT_FALSE(menu.getSellButton()->isVisible());
    // Calls the sale directly, past the hidden button: the menu must still not arm it.
    menu.activateSell(nullptr, false);
    EXPECT_FALSE(menu.isSellArmed());
    EXPECT_FALSE(board().removeTower(base.get()));
}

TEST_F(BattleMenus, SwitchingStraightToAnotherTowerLeavesNoConfirmationOrRangeBehind) {
    start(1);
    // Both positions are taken before anything is built, because a built place leaves the list and
    // index 1 would then be another place.
    const bw::Vec2 a = layer().getTowerPlaces().at(0)->getPosition();
    const bw::Vec2 b = layer().getTowerPlaces().at(1)->getPosition();
    for (const bw::Vec2& at : {a, b}) {
        layer().setSelectedTowerPlaces(layer().getTowerPlaceInLocation(at));
        ASSERT_NE(board().createTower("arrow"), nullptr);
    }
    MenuTower& menu = *layer().getMenuTower();
    tapMap(a);
    tap(menu.getSellButton());
    ASSERT_TRUE(menu.isSellArmed());
    // This tap goes to the second tower while the first one's menu is still open; an armed sale
    // carried along would make the confirm button act on the wrong tower.
    tapMap(b);
    ASSERT_EQ(menu.getUnit(), board().towerAt(b));
    EXPECT_FALSE(menu.isSellArmed());
    EXPECT_FALSE(menu.getConfirmButton()->isVisible());
    ASSERT_TRUE(layer().getRadiusSprite()->getParent());
    EXPECT_EQ(layer().getRadiusSprite()->getPosition(), b);
    // A tap on the confirmation's old spot sells nothing.
    EXPECT_NE(board().towerAt(a), nullptr);
}

TEST_F(BattleMenus, TheBuildMenuFollowsTheGold) {
    start(1);
    MenuCreateTower& build = *layer().getMenuCreateTower();
    const bw::Vec2 place = layer().getTowerPlaces().at(0)->getPosition();
    tapMap(place);
    const int cannon = static_cast<int>(mlTowersInfo::shared().getCost("cannon", 1));
    // The purses change while the menu is open, and it must follow without being reopened. Battle
    // gold of cost - 1 with no bonus gold is one coin short, so the _un item shows.
    ScoreCounter::shared().setMoney(ScoreCounter::kBattleGold, cannon - 1, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kBonusGold, 0, false);
    EXPECT_FALSE(build.item("cannon")->isVisible());
    EXPECT_TRUE(build.item("cannon_un")->isVisible());
    frames(40);
    tap(build.item("cannon_un"));
    ASSERT_TRUE(build.getConfirmUnItem()->isVisible());
    // Either purse counts: one more bonus coin makes the choice affordable in place.
    ScoreCounter::shared().setMoney(ScoreCounter::kBonusGold, 1, false);
    EXPECT_FALSE(build.getConfirmUnItem()->isVisible());
    EXPECT_TRUE(build.getConfirmItem()->isVisible());
    tap(build.getConfirmItem());
    EXPECT_NE(board().towerAt(place), nullptr);
    // The two purses together held the exact price: cost - 1 plus 1, less the cost, leaves 0.
    EXPECT_EQ(board().getMoneyLevel(), 0);
}

}  // namespace

namespace {

// Every place of every shipped level: its build menu stays on screen, under the HUD, and
// leaves the place itself uncovered.
TEST_F(BattleMenus, EveryShippedPlaceOpensItsMenuOnScreenBesideIt) {
    for (int level = 0; level < 6; ++level) {
        start(level);
        MenuCreateTower& build = *layer().getMenuCreateTower();
        const size_t places = layer().getTowerPlaces().size();
        ASSERT_GT(places, 0u);
        for (size_t i = 0; i < places; ++i) {
            const bw::Vec2 place = layer().getTowerPlaces()[i]->getPosition();
            frames(40);
            tapMap(place);
            ASSERT_FALSE(build.isHidden()) << "level " << level << " place " << i;
            const bw::Rect box = build.getScreenBounds();
            // The place is in map coordinates and the box in screen ones, so the point is
            // converted before the two are compared.
            const bw::Vec2 at = layer().mapToScreen(place);
            // A box without measured buttons could pass the bounds below, so its width is checked
            // first.
            EXPECT_GT(box.size.width, 100) << "the buttons are measured";
            EXPECT_GE(box.getMinX(), 0) << "level " << level << " place " << i;
            EXPECT_LE(box.getMaxX(), 1366) << "level " << level << " place " << i;
            EXPECT_GE(box.getMinY(), 0) << "level " << level << " place " << i;
            // The y axis runs upward, so the HUD takes the top strip and the upper limit is 768
            // less its height.
            EXPECT_LE(box.getMaxY(), 768 - GameLayer::kHudHeight) << "level " << level << " place " << i;
            EXPECT_FALSE(box.containsPoint(at)) << "level " << level << " place " << i;
            // The opening lock has to run out first, or the closing tap would be lost.
            frames(40);
            tapMap(place);  // a second tap closes it
            EXPECT_TRUE(build.isHidden());
        }
        // SetUp runs once for all six levels, so each battle is let go and the director reset
        // before the next start.
        scene = nullptr;
        bw::Director::instance().reset();
    }
}

}  // namespace

namespace {

TEST_F(BattleMenus, ALockedTowerTypeShowsTheLockAndOnlyClosesTheMenu) {
    // Upgrade level 0 is what locks a type here; it is written before start, so the menu is built
    // with it.
    UserData::shared().tower_upgradeLevel("mortar", 0);
    start(1);
    MenuCreateTower& build = *layer().getMenuCreateTower();
    const std::string lock = build.getParamCollection().get("image_lock");
    ASSERT_FALSE(lock.empty());
    EXPECT_EQ(build.item("mortar")->getImageNormal(), lock);
    EXPECT_NE(build.item("arrow")->getImageNormal(), lock);
    const bw::Vec2 place = layer().getTowerPlaces().at(0)->getPosition();
    tapMap(place);
    frames(40);
    // A locked type still takes the tap but selects nothing: the menu closes with no confirm item
    // and no tower.
    tap(build.item("mortar"));
    EXPECT_TRUE(build.isHidden());
    EXPECT_FALSE(build.getConfirmItem()->isVisible());
    EXPECT_EQ(board().towerAt(place), nullptr);
}

}  // namespace
