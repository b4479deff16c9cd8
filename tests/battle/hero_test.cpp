// The hero: sent along the routes (or refused), regenerating while it stands, and its
// death as a revival countdown that pays nobody a kill.
#include <gtest/gtest.h>

#include <cmath>

#include "GuardTestSupport.h"

namespace {

class HeroTest : public GuardTest {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        TripleRoute road;
        for (float x = 0; x <= 800; x += 100) road.main.emplace_back(x, 100.0f);
        _routes.push_back(road);
    }

    IntrusivePtr<Hero> standingHero(const std::string& attributes = "", float deathDuration = 5) {
        auto h = hero(attributes, deathDuration);
        h->setRoutesSource([this] { return &_routes; });
        h->getMover().setLocation({200, 100});
        h->setBasePosition({200, 100});
        return h;
    }

    // A unit whose one hit takes `damage` of health.
    IntrusivePtr<Unit> attacker(float damage) {
        return unitFrom("<unit name=\"brute\" unittype=\"creep\"><effects><positive damage=\"" +
                            std::to_string(damage) + "\"/></effects></unit>",
                        "brute" + std::to_string(++_brutes) + ".xml");
    }

    std::vector<TripleRoute> _routes;
    int _brutes = 0;
};

TEST_F(HeroTest, ReadsItsRegenerationAndSkill) {
    auto h = standingHero("regeneration=\"12.5\" skill=\"hero_bomb\"");
    EXPECT_FLOAT_EQ(h->getRegeneration(), 12.5f);
    EXPECT_EQ(h->getSkill(), "hero_bomb");
    EXPECT_EQ(h->getType(), UnitType::hero);
    EXPECT_TRUE(h->is_exist_event("live"));
}

TEST_F(HeroTest, RegeneratesWhileStandingUpToFullHealth) {
    auto h = standingHero("regeneration=\"10\"");
    h->stop();
    ASSERT_EQ(state(*h), "stop");
    h->setCurrentHealth(100);
    for (int i = 0; i < 100; ++i) h->update(0.1f);
    EXPECT_NEAR(h->getCurrentHealth(), 200, 0.01);
    for (int i = 0; i < 50; ++i) h->update(0.1f);
    EXPECT_FLOAT_EQ(h->getCurrentHealth(), 200);
}

TEST_F(HeroTest, ADeadHeroDoesNotRegenerateBackToLife) {
    auto h = standingHero("regeneration=\"10\"");
    h->stop();
    h->setCurrentHealth(0);
    h->update(0.1f);
    EXPECT_FLOAT_EQ(h->getCurrentHealth(), 0);
}

TEST_F(HeroTest, DeathIsACountdownSeenByObserversAndPaysNoKills) {
    auto h = standingHero();
    auto brute = attacker(500);
    std::vector<float> seen;
    h->healthObservers().add(1, [&](float current, float full) {
        EXPECT_FLOAT_EQ(full, 200);
        seen.push_back(current);
    });
    h->stop();
    h->applyDamage(brute.get());  // the killing blow pays the one kill
    ASSERT_LE(h->getCurrentHealth(), 0);
    EXPECT_EQ(brute->getFrags(), 1);
    h->die();
    ASSERT_EQ(state(*h), "death");
    EXPECT_EQ(journalCount("on_die"), 1u);

    seen.clear();
    int frames = 0;
    while (state(*h) == "death" && frames < 100) {
        h->update(0.1f);
        ++frames;
        if (state(*h) == "death") {
            EXPECT_FLOAT_EQ(h->getCurrentHealth(), 0);
        }
    }
    EXPECT_EQ(brute->getFrags(), 1);
    // 5 s of death at 0.1 s: a straight rise of 4 per frame, up to full.
    ASSERT_GE(seen.size(), 49u);
    for (size_t k = 0; k < 49; ++k) EXPECT_NEAR(seen[k], 4.0f * static_cast<float>(k + 1), 0.05f) << k;
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 200.0f);

    // Back at full health in the state after "death" that "live" leads to; not handed over.
    EXPECT_EQ(state(*h), "stop");
    EXPECT_FLOAT_EQ(h->getCurrentHealth(), 200);
    EXPECT_EQ(journalCount("on_die_finish"), 1u);
    EXPECT_TRUE(host.deaths.empty());
    EXPECT_FALSE(h->getHealthObserversMuted());

    // And it can die again, with its death events.
    h->applyDamage(brute.get());
    EXPECT_EQ(brute->getFrags(), 2);
    h->die();
    EXPECT_EQ(state(*h), "death");
    EXPECT_EQ(journalCount("on_die"), 2u);
}

TEST_F(HeroTest, ADeathWithoutDurationRevivesAtOnceWithoutDividingByZero) {
    auto h = standingHero("", 0);
    std::vector<float> seen;
    h->healthObservers().add(1, [&](float current, float) { seen.push_back(current); });
    h->stop();
    h->setCurrentHealth(0);
    h->die();
    for (int i = 0; i < 3; ++i) h->update(0.1f);
    for (float value : seen) EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(state(*h), "stop");
    EXPECT_FLOAT_EQ(h->getCurrentHealth(), 200);
}

TEST_F(HeroTest, MoveToAPointFarFromEveryRouteIsRefused) {
    auto h = standingHero();
    const std::string before = state(*h);
    EXPECT_FALSE(h->moveTo({400, 300}));
    EXPECT_EQ(h->getPosition(), bw::Vec2(200, 100));
    EXPECT_EQ(h->getBasePosition(), bw::Vec2(200, 100));
    EXPECT_EQ(state(*h), before);
}

TEST_F(HeroTest, MoveToWalksAlongTheRouteAndMakesThePointItsPost) {
    auto h = standingHero();
    ASSERT_TRUE(h->moveTo({640, 110}));
    EXPECT_EQ(h->getBasePosition(), bw::Vec2(640, 110));
    EXPECT_EQ(state(*h), "move");
    // The planned walk: from the hero along the road's points, then to the point.
    const RouteLane& route = h->getMover().getRoute();
    ASSERT_GE(route.size(), 3u);
    EXPECT_NEAR(route.back().position.x, 640, 2.01f);
    EXPECT_NEAR(route.back().position.y, 110, 2.01f);
    for (const RoutePoint& p : route)
        EXPECT_NEAR(p.position.y, 100, 12.01f);  // the goal lies 10 off the road; points are jittered by 2
    for (int i = 0; i < 200 && state(*h) == "move"; ++i) frame(*h, {}, 0.05f);
    EXPECT_EQ(state(*h), "stop");
    EXPECT_LE(h->getPosition().distance({640, 110}), UnitDesant::kAtPost);
}

TEST_F(HeroTest, WithoutABattleThereIsNowhereToGo) {
    auto h = hero("");
    h->getMover().setLocation({200, 100});
    EXPECT_FALSE(h->moveTo({300, 100}));
}

}  // namespace
