// "createwildfire" in a battle without a window: the board installs the fire builders, the
// flames go out by themselves after 10 s, and burning changes nothing of the battle.
#include <gtest/gtest.h>

#include <sstream>

#include "battle/BattleServices.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/ScoreCounter.h"
#include "battle/events/BoardEventKinds.h"
#include "battle/events/EventWildFire.h"
#include "battlescreen/ShootsEffectsWildFire.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "factory/Factory.h"
#include "storage/TempDir.h"
#include "storage/mlUserData.h"

namespace {

// Runs battles on the real assets but with a temporary folder for saves. The search paths and the
// writable path belong to the whole process, so they are remembered in SetUp and put back in
// TearDown.
class WildFireBattle : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
        files.setWritablePath(_save.path());
        // wildfire() asks the factory for the event by name, so the kinds must be booked before a
        // test builds one.
        ensureBoardEventsBooked();
        reset();
    }
    void TearDown() override {
        reset();
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        // Repeated after the paths are back, because the reset above still ran with the temporary
        // folder as the writable path.
        __userdata::reset();
    }
    static void reset() {
        bw::LogCapture quiet;
        __userdata::reset();
        resetBattleServices();
    }

    static IntrusivePtr<EventWildFire> wildfire(const std::string& action, const std::string& direction) {
        IntrusivePtr<EventWildFire> e = Factory::shared().build<EventWildFire>("createwildfire");
        EXPECT_TRUE(e);
        e->setParam("action", action);
        e->setParam("direction", direction);
        return e;
    }

    // Returns handles, not raw pointers, so a fire that has gone out can still be asked for its
    // parent.
    static std::vector<IntrusivePtr<WildFire>> firesOn(bw::Node* node) {
        std::vector<IntrusivePtr<WildFire>> fires;
        for (bw::Node* child : node->getChildren())
            if (auto* fire = dynamic_cast<WildFire*>(child)) fires.emplace_back(fire);
        return fires;
    }

    struct Run {
        std::string outcome;  // what the board made of the battle
        size_t firesLit = 0, firesLeftAfter10s = 0;
    };

    // Level 0 headless for 25 s; with `burn`, the first creep on the board is set on fire
    // (all around, and a groove to 225°) as soon as it appears.
    Run battle(bool burn) {
        reset();
        // Both runs start from the same seed, so their outcomes can be compared. A fire that drew
        // numbers from this generator would shift the rest of its battle and show up as a
        // difference.
        bw::gameRandom().seed48(11);
        Run run;
        std::vector<IntrusivePtr<WildFire>> fires;
        // Negative means that no creep has been lit yet; afterwards it holds the loop time of the
        // lighting.
        float litAt = -1;
        {
            bw::LogCapture quiet;
            HeadlessBattleHost host;
            host.board().loadLevel(0, GameMode::normal);
            std::ostringstream trace;
            for (float t = 0; t < 25; t += 0.1f) {
                host.update(0.1f);
                if (burn && litAt < 0) {
                    for (const auto& unit : host.board().units()) {
                        if (unit->getType() != UnitType::creep) continue;
                        wildfire("", "0")->execute(unit.get());
                        wildfire("shoot", "225")->execute(unit.get());
                        fires = firesOn(unit.get());
                        run.firesLit = fires.size();
                        litAt = t;
                        // One burning creep is enough, and with litAt set the search does not run
                        // again.
                        break;
                    }
                }
                // t moves by 0.1, so this window takes in the single tick about 10.1 s after the
                // lighting. The margins of 0.05 absorb float drift; a wider window could count the
                // same fire twice.
                if (litAt >= 0 && t - litAt > 10.05f && t - litAt < 10.15f) {
                    for (const auto& fire : fires) run.firesLeftAfter10s += fire->getParent() != nullptr;
                }
                // Stops just short of 10 s, so rounding cannot place a check at the very moment
                // the flames go out.
                if (litAt >= 0 && t - litAt < 9.9f) {
                    for (const auto& fire : fires) EXPECT_TRUE(fire->getParent());
                }
            }
            // Names, positions, health, gold and lives go into one text, so a single comparison
            // covers them all. It is built inside the block because the host and its board end
            // with it.
            for (const auto& unit : host.board().units())
                trace << unit->getName() << '@' << unit->getPosition().x << ',' << unit->getPosition().y << ':'
                      << unit->getCurrentHealth() << ' ';
            trace << "gold " << ScoreCounter::shared().getMoney(ScoreCounter::kBattleGold) << " lives "
                  << ScoreCounter::shared().getMoney(ScoreCounter::kLives);
            run.outcome = trace.str();
        }
        if (burn) {
            EXPECT_GE(litAt, 0) << "no creep came";
        }
        return run;
    }

    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

TEST_F(WildFireBattle, BurnsInAHeadlessBattleGoesOutAfterTenSecondsAndChangesNothing) {
    // The calm run is the reference: it differs from the other only in that nothing is lit.
    const Run calm = battle(false);
    const Run burning = battle(true);
    EXPECT_TRUE(EventWildFire::hasBuilders());
    EXPECT_EQ(burning.firesLit, 2u);  // the fire all around and the groove
    EXPECT_EQ(burning.firesLeftAfter10s, 0u);
    EXPECT_EQ(burning.outcome, calm.outcome);
}

}  // namespace
