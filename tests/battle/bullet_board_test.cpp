// Projectiles on a running board (the game package, first level, headless): they leave
// the board and the scene once their flight ends, hit or miss, and a long battle of
// projectile towers ends with none left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleServices.h"
#include "battle/Bullet.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/ScoreCounter.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "factory/Factory.h"
#include "storage/TempDir.h"

namespace {

class BulletOnBoard : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
        files.setWritablePath(_save.path());
        resetBattleServices();
        static bool registered = false;
        if (!registered) Factory::shared().registration();
        registered = true;
        bw::gameRandom().seed48(3);
    }
    void TearDown() override {
        Unit::setProjectileFactory(nullptr);
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        resetBattleServices();
    }

    // Runs frames until the first wave is out, so that the board's step runs.
    static void startBattle(HeadlessBattleHost& host) {
        host.board().loadLevel(0, GameMode::normal);
        for (int i = 0; i < 600 && !host.board().isGameStarted(); ++i) host.update(1.0f / 60);
        ASSERT_TRUE(host.board().isGameStarted());
    }

    static bool isProjectile(const Unit* unit) { return dynamic_cast<const Bullet*>(unit) != nullptr; }
    static size_t projectilesIn(const std::vector<UnitPointer>& units) {
        return static_cast<size_t>(std::count_if(units.begin(), units.end(),
                                                 [](const UnitPointer& u) { return isProjectile(u.get()); }));
    }
    static size_t projectilesOnBoard(const GameBoard& board) {
        return projectilesIn(board.units()) + projectilesIn(board.dyingUnits());
    }
    // Projectiles anywhere under the host's scene node (stuck ones under their targets too).
    static size_t projectilesInScene(bw::Node* node) {
        size_t found = 0;
        node->forEachChild([&](bw::Node* child) {
            if (dynamic_cast<Bullet*>(child)) ++found;
            found += projectilesInScene(child);
        });
        return found;
    }
    static bool onBoard(const GameBoard& board, const Unit* unit) {
        auto has = [unit](const std::vector<UnitPointer>& list) {
            return std::any_of(list.begin(), list.end(), [unit](const UnitPointer& u) { return u.get() == unit; });
        };
        return has(board.units()) || has(board.dyingUnits());
    }

    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

TEST_F(BulletOnBoard, AProjectileLeavesTheBoardAndTheSceneAfterAHitAndAfterAMiss) {
    HeadlessBattleHost host;
    startBattle(host);
    GameBoard& board = host.board();
    UnitPointer cannon = board.buildTower("cannon", 1, nullptr);
    ASSERT_TRUE(cannon);
    cannon->setPosition({600, 700});

    struct Case {
        const char* name;
        bool dodge;  // the target jumps away from the fixed aim point
    };
    for (const Case c : {Case{"hit", false}, Case{"miss", true}}) {
        SCOPED_TRACE(c.name);
        UnitPointer creep = board.buildCreep("creep_armored");
        ASSERT_TRUE(creep);
        creep->setPosition({600, 650});
        board.addUnit(creep);
        const float health = creep->getCurrentHealth();

        IntrusivePtr<Bullet> ball =
            Bullet::create("ini/units/bullets/cannonball.xml", cannon.get(), creep.get(), 0, {600, 700});
        ASSERT_TRUE(ball);
        // A miss needs a projectile that keeps its first aim.
        if (c.dodge) {
            ASSERT_TRUE(ball->setProperty("steering", "no"));
        }
        board.addUnit(ball);
        ASSERT_EQ(ball->getParent(), host.objects());
        if (c.dodge) creep->setPosition({900, 650});

        int frames = 0;
        while (onBoard(board, ball.get()) && frames < 600) {
            host.update(1.0f / 60);
            ++frames;
        }
        EXPECT_LT(frames, 120);
        EXPECT_FALSE(onBoard(board, ball.get()));
        EXPECT_EQ(ball->getParent(), nullptr);
        if (c.dodge) {
            EXPECT_FLOAT_EQ(creep->getCurrentHealth(), health);
        } else {
            EXPECT_LT(creep->getCurrentHealth(), health);
        }
        // Gone for good: nothing brings it back on later frames.
        for (int i = 0; i < 30; ++i) host.update(1.0f / 60);
        EXPECT_FALSE(onBoard(board, ball.get()));
        EXPECT_EQ(ball->referenceCount(), 1u);  // only this test still holds it
    }
}

TEST_F(BulletOnBoard, ProjectilesThatMissedLeaveWhenTheLevelEndsDuringTheirBurst) {
    HeadlessBattleHost host;
    startBattle(host);
    GameBoard& board = host.board();
    UnitPointer cannon = board.buildTower("cannon", 1, nullptr);
    ASSERT_TRUE(cannon);
    cannon->setPosition({600, 700});
    UnitPointer creep = board.buildCreep("creep_armored");
    ASSERT_TRUE(creep);
    creep->setPosition({600, 650});
    board.addUnit(creep);
    // Several missed projectiles still bursting (health left, so still among the live
    // units) when the level ends: the end stops every live unit, which ends their death.
    std::vector<IntrusivePtr<Bullet>> balls;
    for (int i = 0; i < 3; ++i) {
        IntrusivePtr<Bullet> ball =
            Bullet::create("ini/units/bullets/cannonball.xml", cannon.get(), creep.get(), 0, {600, 700});
        ASSERT_TRUE(ball);
        ASSERT_TRUE(ball->setProperty("steering", "no"));
        ball->setDeathDuration(30);
        board.addUnit(ball);
        balls.push_back(ball);
    }
    creep->setPosition({900, 650});
    for (int i = 0; i < 30; ++i) host.update(1.0f / 60);
    for (const auto& ball : balls) {
        ASSERT_EQ(ball->current_state()->get_string_name(), "death");
        ASSERT_TRUE(onBoard(board, ball.get()));
    }
    ScoreCounter::shared().subMoney(ScoreCounter::kLives, 1000, false);  // the level is lost
    host.update(1.0f / 60);
    ASSERT_TRUE(host.isFinished());
    for (const auto& ball : balls) {
        EXPECT_FALSE(onBoard(board, ball.get()));
        EXPECT_EQ(ball->getParent(), nullptr);
    }
}

TEST_F(BulletOnBoard, ALongBattleOfProjectileTowersEndsWithNoProjectileLeft) {
    HeadlessBattleHost host;
    startBattle(host);
    // Counts every projectile the towers fire, made as the board makes them.
    int fired = 0;
    Unit::setProjectileFactory([&fired](const std::string& description, Unit* shooter, Unit* target, float rotation,
                                        const bw::Vec2& start) -> IntrusivePtr<Unit> {
        IntrusivePtr<Unit> made = Bullet::create(description, shooter, target, rotation, start);
        if (made) ++fired;
        return made;
    });
    GameBoard& board = host.board();
    ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, 100000, false);
    std::vector<bw::Vec2> places;
    for (const auto& place : host.towerPlaces()) places.push_back(place->getPlacePosition());
    ASSERT_GE(places.size(), 4u);
    const char* kinds[] = {"cannon", "mortar"};
    size_t towers = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        host.setSelectedTowerPlaces(host.placeAt(places[i]));
        if (board.createTower(kinds[i % 2])) ++towers;
    }
    ASSERT_EQ(towers, places.size());

    size_t most = 0;
    const float dt = 1.0f / 60;
    int frames = 0;
    while (!host.isFinished() && frames < 60 * 3600) {
        host.update(dt);
        most = std::max(most, projectilesOnBoard(board));
        ++frames;
    }
    ASSERT_TRUE(host.isFinished());
    EXPECT_GT(fired, 200);
    // In flight and bursting at once, never piling up: a few per tower at most.
    EXPECT_LE(most, 4 * towers);
    // The last shells land after the last creep falls; then nothing is left of them.
    for (int i = 0; i < 5 * 60; ++i) host.update(dt);
    EXPECT_EQ(projectilesOnBoard(board), 0u);
    EXPECT_EQ(projectilesInScene(host.objects()), 0u);
    // Nothing else piled up either: the towers and the hero are all that is left, on the
    // board and in the scene.
    ASSERT_TRUE(board.getHero());
    EXPECT_EQ(board.units().size(), towers + 1);
    EXPECT_TRUE(board.dyingUnits().empty());
    EXPECT_EQ(host.objects()->getChildrenCount(), towers + 1);
}

}  // namespace
