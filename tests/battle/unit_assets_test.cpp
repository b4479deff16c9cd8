// The game package's unit descriptions load cleanly and behave as their kinds should.
#include <gtest/gtest.h>

#include <list>

#include "UnitTestSupport.h"
#include "battlescreen/HealthBarLook.h"
#include "battle/UnitHealthBar.h"
#include "battle/UnitWithFadeEffects.h"
#include "battle/mlTowersInfo.h"
#include "engine/Sprite.h"
#include "media/CommonAtlases.h"

namespace {

// Loads the shipped unit descriptions and plays small scenes with them. SetUp points the file
// search at the assets and the generated pictures, loads the atlases and opens the services, so
// that a log captured later holds just what a unit's own loading writes. The loading tests check
// names, kinds and basic values against that log; the others walk creeps along routes, kill them,
// or let towers shoot through frame(), which stands in for the board.
class PackageUnits : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        // The package and the pictures the build makes from its art, as the game finds them.
        bw::FileUtils::instance().setSearchPaths({std::string(BW_ASSETS_DIR) + "/", std::string(BW_GENERATED_DIR) + "/"});
        // Has to follow setSearchPaths, because the atlases are found through those paths.
        loadCommonAtlases();
        // The services a unit reads (store, balance table, equipment, catalogue) open on
        // first use and say so; that happens here, before any test watches the log.
        bw::LogCapture opening;
        // The unit is dropped at once; creating it is what opens the services.
        Unit::create("ini/units", "creep_light.xml");
    }
    // Log lines other than missing pictures, which come with the artwork later.
    static std::vector<std::string> problems(const bw::LogCapture& log) {
        std::vector<std::string> out;
        // Missing pictures are reported under two path forms, and both are left out. Other lines
        // are kept whole, so a failing test prints them.
        for (const std::string& line : log.lines())
            if (line.find("cannot load texture [images/units/") == std::string::npos &&
                line.find("cannot load texture [images::gamescene/units/") == std::string::npos)
                out.push_back(line);
        return out;
    }
    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }

    // What the board does each frame for one tower and its creeps.
    static void frame(Unit& tower, std::vector<IntrusivePtr<Unit>>& creeps, float dt) {
        std::vector<IntrusivePtr<Unit>> targets;
        // Targets are chosen by health and by the tower's limit alone, in the order of the list.
        // Distance and layer play no part here, so a test may leave its units unplaced.
        for (const auto& c : creeps)
            if (c->getCurrentHealth() > 0 && static_cast<int>(targets.size()) < tower.getMaxTargets())
                targets.push_back(c);
        // The list is handed over anew each frame, even when it is empty, and before the update,
        // so the tower acts on this frame's targets. An empty list is how it learns that its last
        // target is gone.
        tower.capture_targets(targets);
        tower.update(dt);
        // Dead creeps are updated as well, although they are no longer offered as targets.
        for (const auto& c : creeps) c->update(dt);
    }
};

const char* const kCreeps[] = {"creep_light", "creep_armored", "creep_fast", "creep_flyer", "creep_boss"};

TEST_F(PackageUnits, EveryTowerLevelLoadsAsItsKindAndLevel) {
    UserData::shared();  // the store and the catalogue are opened before the log is watched
    ASSERT_TRUE(mlTowersInfo::shared().load());
    std::list<std::string> kinds;
    mlTowersInfo::shared().fetch(kinds);
    // Without this an empty list would skip the loops and the test would pass with nothing
    // checked.
    ASSERT_FALSE(kinds.empty());
    for (const std::string& kind : kinds) {
        for (unsigned level = 1; level <= 3; ++level) {
            SCOPED_TRACE(kind + std::to_string(level));
            // Opened before the unit is created, so that it catches what loading writes, and
            // renewed for each level so that one bad file is not blamed on the next.
            bw::LogCapture log;
            auto tower = Unit::create("ini/units/towers", kind + std::to_string(level) + ".xml");
            ASSERT_TRUE(tower);
            EXPECT_EQ(problems(log), std::vector<std::string>{});
            // The name is the kind without the level digit: arrow1.xml must call itself "arrow".
            // The balance table finds a tower's values by this name and its level.
            EXPECT_EQ(tower->getName(), kind);
            EXPECT_EQ(tower->getType(), UnitType::tower);
            EXPECT_EQ(tower->getLevel(), level);
            EXPECT_EQ(tower->getMaxLevel(), 3u);
            EXPECT_GT(tower->getMaxTargets(), 0);
            EXPECT_GT(tower->getRadius(), 0);
            EXPECT_FALSE(tower->getAllowTargets().empty());
            EXPECT_GT(tower->getEffect().damage, 0);
            // A tower that has been given no targets starts asleep.
            EXPECT_EQ(state(*tower), "sleep");
        }
    }
}

TEST_F(PackageUnits, EveryCreepLoadsAsACreep) {
    // Opened outside the loop's log capture, so that its own messages are not counted as a creep's
    // problems.
    UserData::shared();
    for (const char* name : kCreeps) {
        SCOPED_TRACE(name);
        bw::LogCapture log;
        auto creep = UnitWithFadeEffects::create("ini/units", std::string(name) + ".xml");
        ASSERT_TRUE(creep);
        EXPECT_EQ(problems(log), std::vector<std::string>{});
        EXPECT_EQ(creep->getName(), name);
        EXPECT_EQ(creep->getType(), UnitType::creep);
        EXPECT_GT(creep->getCurrentHealth(), 0);
        EXPECT_GT(creep->getMover().getDefaultVelocity(), 0);
        EXPECT_GT(creep->getLifeCost(), 0);
        EXPECT_EQ(creep->getMaxTargets(), 0);
        // The flyer is the one creep of this list in the sky layer; the other four must be on the
        // earth layer.
        EXPECT_EQ(creep->getUnitLayer(), std::string(name) == "creep_flyer" ? UnitLayer::sky : UnitLayer::earth);
    }
}

// The health bar stands above the unit's picture, tall units included.
TEST_F(PackageUnits, EveryCreepsHealthBarStandsAboveItsPicture) {
    // The battle screen's bar, as the game shows it.
    const UnitHealthBar::Maker previous = UnitHealthBar::setMaker(nullptr);
    // The maker is shared by all units, so the one in use before was saved and is put back at the
    // end.
    desktop::installHealthBarLook();
    for (const char* name : {"creep_light", "creep_armored", "creep_fast", "creep_flyer", "creep_boss", "creep_healer",
                             "creep_splitter", "creep_burner", "creep_spawn"}) {
        SCOPED_TRACE(name);
        IntrusivePtr<Unit> creep = Unit::create("ini/units", std::string(name) + ".xml");
        ASSERT_TRUE(creep);
        auto* skin = dynamic_cast<bw::Sprite*>(creep->getChildByName("skin"));
        ASSERT_TRUE(skin && creep->getHealthBar());
        // The top edge in the creep's own coordinates, with y going up. For example, a picture 60
        // high at y 10 with anchor 0.5 ends at 10 + 60 * 0.5 = 40, and the bar must then stand at
        // 38 or higher.
        const float pictureTop = skin->getPositionY() + skin->getContentSize().height * (1 - skin->getAnchorPoint().y);
        ASSERT_GT(skin->getContentSize().height, 0) << "the picture comes from the built atlas";
        EXPECT_GE(creep->getHealthBar()->getPositionY(), pictureTop - 2);
    }
    // Put back so that tests run later in the same process get the bar they expect.
    UnitHealthBar::setMaker(previous);
}

// A walker's picture is mirrored while it walks left; going up or down keeps the last side.
// A creep walking up (away) shows its back, and its front again when it turns or dies.
TEST_F(PackageUnits, EveryWalkerFacesTheWayItWalks) {
    // One straight walk and what must show during it: whether the picture is mirrored and whether
    // the back view is the visible one.
    struct Leg {
        bw::Vec2 from, to;
        bool mirrored, back;
    };
    // The order matters, since the legs are walked by the same unit. The two upward legs differ
    // just in the side taken before them: after walking left the picture stays mirrored, after
    // walking right it stays unmirrored.
    const Leg legs[] = {{{400, 100}, {0, 100}, true, false},     // left
                        {{0, 100}, {0, 500}, true, true},        // up
                        {{0, 500}, {400, 500}, false, false},    // right
                        {{400, 500}, {400, 100}, false, false},  // down
                        {{400, 100}, {400, 500}, false, true}};  // up again
    for (const char* name : {"creep_light", "creep_armored", "creep_fast", "creep_flyer", "creep_boss", "creep_healer",
                             "creep_splitter", "creep_burner", "creep_spawn", "hero/hero"}) {
        SCOPED_TRACE(name);
        // The hero may come without a back view; a creep may not.
        const bool creep = std::string(name) != "hero/hero";
        IntrusivePtr<Unit> walker = Unit::create("ini/units", std::string(name) + ".xml");
        ASSERT_TRUE(walker);
        auto* skin = dynamic_cast<bw::Sprite*>(walker->getChildByName("skin"));
        auto* back = dynamic_cast<bw::Sprite*>(walker->getChildByName("back"));
        ASSERT_TRUE(skin);
        ASSERT_TRUE(back || !creep) << "a creep has a back view";
        for (const Leg& leg : legs) {
            SCOPED_TRACE(std::to_string(leg.to.x) + "x" + std::to_string(leg.to.y));
            // The walker is placed at the start of each leg, so the direction comes from the new
            // route and not from where the last leg stopped.
            walker->setPosition(leg.from);
            walker->getMover().setRoute({RoutePoint(leg.from.x, leg.from.y), RoutePoint(leg.to.x, leg.to.y)});
            walker->move();
            for (int i = 0; i < 6; ++i) walker->update(0.1f);
            EXPECT_EQ(skin->isFlippedX(), leg.mirrored);
            // Without a back view the front picture is all there is, so just its mirroring is
            // checked.
            if (!back) continue;
            EXPECT_EQ(back->isFlippedX(), leg.mirrored);
            EXPECT_EQ(back->isVisible(), leg.back);
            // Exactly one of the two pictures shows at a time.
            EXPECT_EQ(skin->isVisible(), !leg.back);
        }
        if (!creep) continue;
        // The last leg led upwards, so the back view is showing now and the checks below see a
        // real switch to the front.
        walker->setCurrentHealth(0);
        walker->stop();
        walker->die();
        EXPECT_TRUE(skin->isVisible()) << "it falls facing the player";
        EXPECT_FALSE(back->isVisible());
    }
}

TEST_F(PackageUnits, CreepsWalkTheirRouteAndDieWhenTheBoardKillsThem) {
    for (const char* name : kCreeps) {
        SCOPED_TRACE(name);
        auto creep = UnitWithFadeEffects::create("ini/units", std::string(name) + ".xml");
        ASSERT_TRUE(creep);
        // A flat route to the right, 400 long, so progress can be read from x alone.
        creep->getMover().setRoute({RoutePoint(0, 100), RoutePoint(400, 100)});
        creep->move();
        ASSERT_EQ(state(*creep), "move");
        // Three seconds of walking. Getting past x 40 takes an average of little more than 13 per
        // second, a low bar that slow creeps must reach too.
        for (int i = 0; i < 30; ++i) creep->update(0.1f);
        EXPECT_GT(creep->getPositionX(), 40);
        // The order of a kill: health to zero, then stop, then die. The death state must be there
        // at once, before another update.
        creep->setCurrentHealth(0);
        creep->stop();
        creep->die();
        ASSERT_EQ(state(*creep), "death");
        // The host hears of the death some time after die(), so up to 4 s are allowed and the loop
        // ends on the first report.
        for (int i = 0; i < 40 && host.deaths.empty(); ++i) creep->update(0.1f);
        EXPECT_EQ(host.deaths, (std::vector<Unit*>{creep.get()}));
        // Otherwise the next creep's loop would end before its first update, with this creep still
        // in the list.
        host.deaths.clear();
    }
}

TEST_F(PackageUnits, AFirstArrowTowerKillsALightCreepAndIsPaidOneFrag) {
    auto tower = Unit::create("ini/units/towers", "arrow1.xml");
    auto creep = UnitWithFadeEffects::create("ini/units", "creep_light.xml");
    ASSERT_TRUE(tower && creep);
    tower->setPosition(bw::Vec2(300, 300));
    creep->setPosition(bw::Vec2(380, 300));
    std::vector<IntrusivePtr<Unit>> creeps{creep};
    float seconds = 0;
    // The limit of 20 s ends the loop when the tower does not manage the kill, and the health
    // check below then fails.
    while (creep->getCurrentHealth() > 0 && seconds < 20) {
        frame(*tower, creeps, 0.05f);
        seconds += 0.05f;
    }
    EXPECT_LE(creep->getCurrentHealth(), 0);
    // Sixty health at eight per arrow and an arrow about every 0.55 s: some four seconds.
    EXPECT_GT(seconds, 3);
    // Sixty over eight is 7.5, so the eighth arrow kills. Seven waits of 0.55 s make 3.85 s, and
    // the two bounds leave slack on both sides.
    EXPECT_LT(seconds, 6);
    EXPECT_EQ(tower->getFrags(), 1);
    // Two more seconds with a dead creep: frame() offers no target, so the count must not rise.
    for (int i = 0; i < 40; ++i) frame(*tower, creeps, 0.05f);
    EXPECT_EQ(tower->getFrags(), 1);
    EXPECT_EQ(state(*tower), "sleep");  // no target left: it waited, relaxed and fell asleep
}

TEST_F(PackageUnits, AnIceTowerSlowsAndATeslaTowerStrikesSeveralTargets) {
    auto ice = Unit::create("ini/units/towers", "ice1.xml");
    auto walker = UnitWithFadeEffects::create("ini/units", "creep_armored.xml");
    ASSERT_TRUE(ice && walker);
    const float speed = walker->getMover().getDefaultVelocity();
    std::vector<IntrusivePtr<Unit>> one{walker};
    // One second of frames. The slowdown must still be in force at the end of it, as the current
    // velocity is compared with the default one.
    for (int i = 0; i < 20; ++i) frame(*ice, one, 0.05f);
    EXPECT_LT(walker->getMover().getVelocity(), speed);

    auto tesla = Unit::create("ini/units/towers", "tesla1.xml");
    std::vector<IntrusivePtr<Unit>> crowd;
    // Four creeps are enough as long as the tower's limit is four or less; with a higher limit the
    // count below could not match.
    for (int i = 0; i < 4; ++i) crowd.push_back(UnitWithFadeEffects::create("ini/units", "creep_light.xml"));
    for (int i = 0; i < 20; ++i) frame(*tesla, crowd, 0.05f);
    int struck = 0;
    // Each comparison adds 1 for a creep below its full health, so a creep hit several times still
    // counts once.
    for (const auto& c : crowd) struck += c->getCurrentHealth() < c->getHealth();
    EXPECT_EQ(struck, tesla->getMaxTargets());
}

}  // namespace
