// The first level played through the screen alone, as a player with a mouse would: build,
// upgrade, dig, drop an item, call waves early, pause, win and read the result; then
// lose it and play it again from the result layer.
#include "BattleLayersTestSupport.h"
#include "battle/LevelParams.h"
#include "battle/UnitType.h"
#include "battle/mlTowersInfo.h"
#include "battlescreen/BoxMenu.h"
#include "battlescreen/GamePauseLayer.h"
#include "battlescreen/ItemShop.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuDig.h"
#include "battlescreen/MenuTower.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/VictoryMenu.h"
#include "battlescreen/WaveIcon.h"
#include "engine/Label.h"
#include "engine/Random.h"

namespace {

constexpr float kStep = 1.0f / 30;

class BattleScenario : public BattleLayersTest {
protected:
    int gold() { return board().getMoneyLevel(); }
    // Taps a site, the tower and the tick; false when the menu offered no affordable choice.
    bool build(const bw::Vec2& place, const std::string& tower) {
        tapMap(place);
        MenuCreateTower* menu = layer().getMenuCreateTower();
        if (menu->isHidden()) return false;
        frames(40);
        tap(menu->item(tower));
        if (!menu->getConfirmItem()->isVisible()) {
            tapMap(place);  // closes the menu again
            return false;
        }
        tap(menu->getConfirmItem());
        return board().towerAt(place) != nullptr;
    }
    // Calls the next wave by its icon when one shows.
    bool callWave() {
        for (const auto& icon : layer().getWaveIcons()) {
            if (!icon->isVisible() || !icon->getParent()) continue;
            tap(icon->getIconItem());
            return true;
        }
        return false;
    }
    // Plays on until the result layer shows (or `seconds` pass), calling waves early when
    // `hurry`.
    VictoryMenu* playToTheEnd(float seconds, bool hurry, const std::function<void()>& every5s = {}) {
        for (float t = 0; t < seconds && !top<VictoryMenu>(); t += 5) {
            if (hurry) callWave();
            if (every5s) every5s();
            frames(static_cast<int>(5 / kStep), kStep);
        }
        return top<VictoryMenu>();
    }
    // Drops a charged item of the box on the creep furthest along; false when none is
    // charged or no creep walks.
    bool dropOnACreep(BoxMenu& box, const std::string& item) {
        MenuItemCooldown* button = box.itemButton(item);
        if (!button || button->getStateId() != MenuItemCooldown::kIdle || box.getStateId() != BoxMenu::kOpen) return false;
        Unit* target = nullptr;
        for (bw::Node* child : layer().getObjectsNode()->getChildren()) {
            auto* unit = dynamic_cast<Unit*>(child);
            if (unit && unit->getType() == UnitType::creep && unit->getCurrentHealth() > 0 &&
                (!target || unit->getPositionX() > target->getPositionX()))
                target = unit;
        }
        if (!target) return false;
        tap(button);
        tapMap(target->getPosition());
        return true;
    }
    std::string label(const std::string& path) {
        auto* text = dynamic_cast<bw::Label*>(node(path));
        return text ? text->getString() : "";
    }
};

TEST_F(BattleScenario, TheFirstLevelIsWonAndLostThroughTheScreenAlone) {
    std::string level = shipped("ini/maps/map0.xml");
    const std::string last = "<place x=\"1120\" y=\"630\" active=\"yes\"/>";
    ASSERT_NE(level.find(last), std::string::npos);
    level.replace(level.find(last), last.size(), "<place x=\"1120\" y=\"630\" active=\"no\"/>");
    write("ini/maps/map0.xml", level);
    // One seed: the creeps and the hero walk the same way every run.
    bw::gameRandom().seed48(1);
    bw::visualRandom().seed48(1);
    int left = 0;
    start(0);
    scene->setExitHook([&] { ++left; });
    // Where the sites are: a site with a tower leaves the board's list.
    std::vector<bw::Vec2> places;
    for (const auto& place : layer().getTowerPlaces()) places.push_back(place->getPosition());
    ASSERT_EQ(places.size(), 9u);

    // Two cannons on the first straight, then the first wave called early by its icon.
    ASSERT_TRUE(build(places[0], "cannon"));
    ASSERT_TRUE(build(places[1], "cannon"));
    ASSERT_TRUE(callWave());
    EXPECT_TRUE(layer().getWaveIcons().empty()) << "the wave is under way";

    // The first level sells nothing: its tower menu offers no sale.
    tapMap(places[0]);
    MenuTower& menu = *layer().getMenuTower();
    ASSERT_FALSE(menu.isHidden());
    EXPECT_FALSE(menu.getSellButton()->isVisible());
    tapMap(places[0]);
    EXPECT_TRUE(menu.isHidden());

    // Pause and resume by the buttons.
    tapPath("gamelayer/interface/menu/pause");
    ASSERT_TRUE(top<GamePauseLayer>());
    tapPath("pause/menu/resume");
    frames(2);
    ASSERT_TRUE(layer().isRunning());

    // The item box: open it, visit the shop for its gift, drop a bomb on the road.
    BoxMenu& box = *layer().getBoxMenus().front();
    EXPECT_EQ(box.getStateId(), BoxMenu::kClose) << "the first level keeps the box shut";
    tapPath("gamelayer/boxmenu/open");
    frames(1);
    ASSERT_EQ(box.getStateId(), BoxMenu::kOpen);
    tapPath("gamelayer/boxmenu/shop");
    ASSERT_TRUE(top<ItemShop>());
    input().injectBackKey();
    frames(30);
    ASSERT_TRUE(layer().isRunning());
    frames(static_cast<int>(21 / kStep), kStep);  // the bomb recharges
    const int bombs = UserData::shared().bonusitem_count("bonusitem_dynamit");
    ASSERT_EQ(bombs, 10);
    tap(box.itemButton("bonusitem_dynamit"));
    ASSERT_EQ(box.getStateId(), BoxMenu::kWait);
    tapMap({600, 250});
    EXPECT_EQ(UserData::shared().bonusitem_count("bonusitem_dynamit"), bombs - 1);

    // As the gold comes in: the first cannon upgraded, three more towers, then the closed
    // site dug open. The waves come by themselves.
    TowerPlace* closed = layer().getTowerPlaceInLocation({1120, 630});
    ASSERT_TRUE(closed);
    auto price = [](const std::string& tower, int level) {
        return static_cast<int>(mlTowersInfo::shared().getCost(tower, level));
    };
    struct Order {
        int place;  // -1: upgrade the first cannon; -2: dig
        const char* tower;
    };
    const std::vector<Order> orders{{-2, ""}, {-1, "cannon"}, {6, "cannon"}, {3, "arrow"}, {5, "cannon"}};
    size_t done = 0;
    VictoryMenu* result = playToTheEnd(900, false, [&] {
        for (const char* item : {"bonusitem_dynamit", "bonusitem_firerain", "bonusitem_icebomb"}) dropOnACreep(box, item);
        if (done == orders.size()) return;
        const Order& order = orders[done];
        if (order.place == -1) {
            if (gold() < price("cannon", 2)) return;
            tapMap(places[0]);
            frames(40);
            tap(menu.getUpgradeButton());
        } else if (order.place == -2) {
            if (gold() < mlTowersInfo::shared().getDigCost()) return;
            tapMap(closed->getPosition());
            MenuDig& dig = *layer().getMenuDig();
            frames(40);
            tap(dig.item("dig"));
            tap(dig.item("confirm"));
        } else if (gold() < price(order.tower, 1) || !build(places[static_cast<size_t>(order.place)], order.tower)) {
            return;
        }
        ++done;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(board().towerAt(places[0])->getLevel(), 2u) << "upgraded";
    EXPECT_TRUE(closed->getActive()) << "dug open; orders done: " << done << " gold " << gold();
    ASSERT_TRUE(node("victory")) << "won";
    frames(70);  // the award counts up for a second
    EXPECT_TRUE(node("victory/star3")->isVisible());
    EXPECT_EQ(label("victory/score/value"), "@ " + std::to_string(LevelParams::shared().getAwardGold(0, 3, false)));
    tapPath("victory/menu/close");
    EXPECT_EQ(left, 1);

    // The same level with no defence is lost; the result layer plays it again.
    scene = nullptr;
    bw::Director::instance().reset();
    start(0);
    result = playToTheEnd(900, true);
    ASSERT_TRUE(result);
    ASSERT_TRUE(node("defeat")) << "lost";
    const GameLayer* lost = &layer();
    tapPath("defeat/menu/restart");
    frames(2);
    EXPECT_NE(&layer(), lost);
    EXPECT_EQ(scene->getTopLayer(), &layer());
    EXPECT_FALSE(board().getIsGameFinished());
}

}  // namespace
