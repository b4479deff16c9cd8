// Projectile impact: hit or miss, the shooter's record and frags, splash at the landing
// point, sticking into the target, and the end of the flight step.
#include <gtest/gtest.h>

#include "BulletTestSupport.h"

namespace {

// Area damage as the board deals it: enemies of the attacker within its radius (ellipse)
// around the attacker's position at the moment of the hit.
class SplashHost : public FakeHost {
public:
    std::vector<bw::Vec2> centres;
    void applyDamageBySector(Unit* attacker) override {
        sectorAttackers.push_back(attacker);
        centres.push_back(attacker->getPosition());
        const float r = attacker->getRadius();
        for (const auto& u : units) {
            const bw::Vec2 d = u->getPosition() - attacker->getPosition();
            const bool enemy = (static_cast<int>(u->getType()) >> 8) != (static_cast<int>(attacker->getType()) >> 8);
            if (enemy && d.x * d.x + 2.25f * d.y * d.y <= r * r) u->applyDamage(attacker, 1.0f);
        }
    }
};

class BulletImpact : public BulletTest {
protected:
    void SetUp() override {
        BulletTest::SetUp();
        gun = shooterWith("effect_on_shoot=\"gunflash\"");
        target = creepAt({100, 0});
    }
    // Frames of `dt` until the projectile leaves "readyfire"; the number of frames.
    static int flyToImpact(Unit& ball, float dt = 0.1f) {
        int frames = 0;
        while (flying(ball) && frames < 1000) {
            ball.update(dt);
            ++frames;
        }
        return frames;
    }
    IntrusivePtr<Unit> gun;
    IntrusivePtr<Unit> target;
};

TEST_F(BulletImpact, AHitCarriesTheShootersRecordAsItIsAtTheImpact) {
    auto ball = fire(projectile("velocity=\"500\" radius=\"10\" effect_on_shoot=\"ballhit\""), gun.get(),
                     target.get(), {0, 0});
    ASSERT_TRUE(ball);
    ball->update(0.1f);
    gun->getEffect().damage = 25;  // a bonus reaching the shooter while the ball flies
    flyToImpact(*ball);
    EXPECT_EQ(state(*ball), "death");
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 75);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_die"}));
    EXPECT_FLOAT_EQ(ball->getCurrentHealth(), 0);
    // It hits as its shooter's kind; the hit effect is the projectile's own.
    EXPECT_EQ(ball->getType(), UnitType::tower);
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_EQ(host.effects[0].source, ball.get());
    EXPECT_EQ(host.effects[0].name, "ballhit");
    // Shooter and target are let go once the impact is over.
    EXPECT_EQ(ball->getShooter(), nullptr);
    EXPECT_EQ(ball->getTarget(), nullptr);
}

TEST_F(BulletImpact, AKillByAProjectileIsTheShootersFrag) {
    auto victim = creepAt({100, 0}, "weak.xml", 10);
    auto ball = fire(projectile("velocity=\"500\" radius=\"10\""), gun.get(), victim.get(), {0, 0});
    ASSERT_TRUE(ball);
    flyToImpact(*ball);
    EXPECT_LE(victim->getCurrentHealth(), 0);
    EXPECT_EQ(gun->getFrags(), 1);
    EXPECT_EQ(ball->getFrags(), 0);
}

TEST_F(BulletImpact, AKillByTheBurnItLeftIsTheShootersToo) {
    auto burner = shooterWith("", "damage=\"1\" fireRate=\"20\" fireTime=\"2\"");
    auto victim = creepAt({100, 0}, "weak.xml", 10);
    auto ball = fire(projectile("velocity=\"500\" radius=\"10\"", 5.0f), burner.get(), victim.get(), {0, 0});
    ASSERT_TRUE(ball);
    flyToImpact(*ball);
    EXPECT_GT(victim->getCurrentHealth(), 0);
    for (int i = 0; i < 20 && victim->getCurrentHealth() > 0; ++i) {
        victim->update(0.1f);
        ball->update(0.1f);
    }
    EXPECT_LE(victim->getCurrentHealth(), 0);
    EXPECT_EQ(burner->getFrags(), 1);
}

TEST_F(BulletImpact, AMissDoesNoDamageAndRunsNoDeathEvent) {
    auto ball = fire(projectile("velocity=\"300\" radius=\"10\"", 0.25f), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    ball->update(0.1f);
    target->setPosition({100, 40});  // further than the radius from the fixed aim point
    flyToImpact(*ball);
    EXPECT_EQ(state(*ball), "death");
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 100);
    EXPECT_TRUE(host.effects.empty());
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_GT(ball->getCurrentHealth(), 0);
    EXPECT_EQ(ball->getShooter(), nullptr);
    // The flight is over all the same: the battle gets the projectile back.
    for (int i = 0; i < 5; ++i) ball->update(0.1f);
    EXPECT_EQ(host.deaths, (std::vector<Unit*>{ball.get()}));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_die_finish"}));
}

TEST_F(BulletImpact, SplashHitsEveryEnemyAroundTheLandingPoint) {
    SplashHost splash;
    ScopedUnitHost scope(&splash);
    auto mortar = shooterWith("damagebysector=\"yes\" sectorangle=\"360\"", "damage=\"20\"");
    auto aimed = creepAt({100, 0}, "aimed.xml");
    auto near = creepAt({110, 5}, "near.xml", 15);
    auto far = creepAt({150, 0}, "far.xml");
    auto friendOfTheMortar = shooterWith("");
    friendOfTheMortar->setPosition({100, 0});
    const float friendHealth = friendOfTheMortar->getCurrentHealth();
    splash.units = {aimed, near, far, friendOfTheMortar};

    auto shell = fire(projectile("trajectory=\"parabolic\" parabolicduration=\"1\" radius=\"30\""), mortar.get(),
                      aimed.get(), {0, 0});
    ASSERT_TRUE(shell);
    shell->update(0.5f);
    aimed->setPosition({200, 0});  // the aimed creep walks away: the shell still explodes
    flyToImpact(*shell);

    ASSERT_EQ(splash.centres, (std::vector<bw::Vec2>{bw::Vec2(100, 0)}));
    EXPECT_FLOAT_EQ(aimed->getCurrentHealth(), 100);
    EXPECT_LE(near->getCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(friendOfTheMortar->getCurrentHealth(), friendHealth);
    EXPECT_EQ(mortar->getFrags(), 1);
    EXPECT_EQ(shell->getFrags(), 0);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_die"}));
}

TEST_F(BulletImpact, AStuckProjectileMovesUnderTheTargetAndKeepsItsPlaceOnScreen) {
    auto field = bw::Node::create();
    field->setPosition({10, 20});
    field->setScale(2);
    field->addChild(target.get());
    auto holder = bw::Node::create();
    holder->setName("bullet_node");
    holder->setPosition({5, 30});
    target->addChild(holder.get());
    auto plain = creepAt({100, 0}, "plain.xml");
    field->addChild(plain.get());

    struct Case {
        const char* name;
        Unit* victim;
        bw::Node* expectedParent;
    };
    const Case cases[] = {{"into its bullet node", target.get(), holder.get()},
                          {"into the target itself", plain.get(), plain.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 60 per frame and a radius of 50: the hit comes at x = 60, short of the target.
        auto arrow = fire(projectile("velocity=\"600\" radius=\"50\" stuck=\"yes\""), gun.get(), c.victim, {0, 0});
        ASSERT_TRUE(arrow);
        field->addChild(arrow.get());
        flyToImpact(*arrow);
        ASSERT_EQ(state(*arrow), "death");
        EXPECT_EQ(arrow->getParent(), c.expectedParent);
        EXPECT_EQ(arrow->getLocalZOrder(), -10);
        const bw::Vec2 onScreen = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
        EXPECT_NEAR(onScreen.x, 10 + 2 * 60, 1e-3);
        EXPECT_NEAR(onScreen.y, 20, 1e-3);
        // The death frames do not move it either.
        arrow->update(0.1f);
        EXPECT_EQ(arrow->getParent(), c.expectedParent);
        EXPECT_NEAR(arrow->getParent()->convertToWorldSpace(arrow->getPosition()).x, 130, 1e-3);
    }
}

TEST_F(BulletImpact, TheFlightFrameThatHitsDoesNotRunDownTheDeath) {
    // Death of 0.25 s in frames of 0.1 s: three frames after the hit, not two.
    auto ball = fire(projectile("velocity=\"2000\" radius=\"10\"", 0.25f), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    flyToImpact(*ball);
    ASSERT_EQ(state(*ball), "death");
    int frames = 0;
    while (host.deaths.empty() && frames < 10) {
        ball->update(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

TEST_F(BulletImpact, ShootersWithAProjectileFireBulletsThroughTheInstalledFactory) {
    Bullet::installProjectileFactory();
    describe("shot.xml", projectile("velocity=\"1000\" radius=\"10\""));
    auto tower = shooterWith("bullet=\"ini/units/shot.xml\"");
    tower->capture_targets({target});
    tower->on_shoot(0);
    ASSERT_EQ(host.added.size(), 1u);
    auto* ball = dynamic_cast<Bullet*>(host.added[0].get());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getShooter(), tower.get());
    EXPECT_EQ(ball->getTarget(), target.get());
    EXPECT_EQ(ball->getType(), UnitType::tower);  // as the shooter set it
    EXPECT_EQ(ball->getLevel(), 2u);
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 100);  // nothing until it lands
    flyToImpact(*ball);
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 90);
}

TEST_F(BulletImpact, ClearingAProjectileLetsGoOfShooterAndTarget) {
    auto ball = fire(projectile("velocity=\"100\" radius=\"10\""), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    ball->clear();
    EXPECT_EQ(ball->getShooter(), nullptr);
    EXPECT_EQ(ball->getTarget(), nullptr);
    // Without them an impact is nothing.
    ball->on_die();
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 100);
    EXPECT_TRUE(takeJournal().empty());
}

}  // namespace
