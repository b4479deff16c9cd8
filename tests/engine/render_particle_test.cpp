// Particle systems: empty creation, emitter files, emission and death over time, the visual
// random stream only, damaged files.
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using ParticleTest = RenderTest;

TEST_F(ParticleTest, CreatedEmptyItDoesNothing) {
    auto p = ParticleSystem::create();
    EXPECT_FALSE(p->isActive());
    // A whole second passes, so a system without a configuration must not start emitting by
    // itself.
    p->update(1);
    EXPECT_EQ(p->getParticleCount(), 0u);
    renderer.render(*p);
    EXPECT_TRUE(renderer.quads().empty());
}

TEST_F(ParticleTest, FileConfiguresEmissionLifeAndLook) {
    auto p = ParticleSystem::create("emitter.xml");
    ASSERT_TRUE(p);
    const EmitterConfig& c = p->getConfig();
    EXPECT_EQ(c.maxParticles, 20);
    EXPECT_FLOAT_EQ(c.emissionRate, 100);
    EXPECT_EQ(c.blend, BlendFunc::additive());
    ASSERT_NE(p->getTexture(), nullptr);

    p->update(0.1f);  // 100 per second: 10 particles
    EXPECT_EQ(p->getParticleCount(), 10u);
    p->update(0.1f);
    EXPECT_EQ(p->getParticleCount(), 20u);
    p->update(0.1f);  // capped at 20
    EXPECT_EQ(p->getParticleCount(), 20u);
    // Speed 10 upwards: after 0.3 s the first ones have risen about 3 units.
    float highest = 0;
    // The maximum starts from 0, so particles that stood still or sank would leave it there and
    // miss the expected height.
    for (const auto& q : p->getParticles()) highest = std::max(highest, q.pos.y);
    EXPECT_NEAR(highest, 3.0f, 0.2f);

    renderer.render(*p);
    auto quads = renderer.quads();
    // One quad for each living particle, so the cap of 20 also limits what is drawn.
    ASSERT_EQ(quads.size(), 20u);
    EXPECT_EQ(quads[0].color, Color3B(255, 0, 0));
    EXPECT_EQ(quads[0].blend, BlendFunc::additive());
    EXPECT_EQ(quads[0].texture, p->getTexture());

    // Emission ends after 0.5 s; every particle dies within its 1 s life.
    for (int i = 0; i < 15; ++i) p->update(0.1f);
    // Three steps above and fifteen here make 1.8 s. The last particle can be born at 0.5 s and is
    // dead by 1.5 s, which leaves a margin for rounding in the summed steps.
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0u);
}

TEST_F(ParticleTest, DrawsOnlyFromTheVisualRandomStream) {
    auto p = ParticleSystem::create("emitter.xml");
    ASSERT_TRUE(p);
    // A copy, since the getter's reference is const; the changes take effect only through
    // setConfig. The variances are made non-zero so that emission has something to randomise.
    EmitterConfig c = p->getConfig();
    c.lifeVar = 0.5f;
    c.angleVar = 45;
    c.posVar = {5, 5};
    p->setConfig(c);
    // Both states are read after loading and configuring, so the comparison covers the update
    // alone. An unchanged game stream means that showing an effect can't shift the random numbers
    // the game logic gets.
    uint64_t game = gameRandom().state();
    uint64_t visual = visualRandom().state();
    p->update(0.1f);
    EXPECT_EQ(gameRandom().state(), game);
    EXPECT_NE(visualRandom().state(), visual);
}

TEST_F(ParticleTest, AutoRemoveTakesTheFinishedSystemOffItsParent) {
    auto parent = Node::create();
    auto p = ParticleSystem::create("emitter.xml");
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p.get());
    for (int i = 0; i < 20; ++i) p->update(0.1f);
    // Twenty steps are 2 s, beyond the 1.5 s the emitter needs to finish. The test's own pointer
    // keeps the system alive once the parent has dropped it, so the remaining updates and this
    // call still have an object.
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, BadValuesAreLoggedAndKeepTheirDefaults) {
    // The capture has to exist before the system is created, because the messages are logged while
    // the file loads.
    LogCapture log;
    auto p = ParticleSystem::create("emitter_badvalues.xml");
    ASSERT_TRUE(p);
    // A good value in the same file is still taken, so one bad entry doesn't discard the rest. The
    // fields below are compared with a fresh EmitterConfig, which keeps the test valid if the
    // defaults change.
    EXPECT_EQ(p->getConfig().maxParticles, 5);
    EXPECT_FLOAT_EQ(p->getConfig().life, EmitterConfig().life);
    EXPECT_FLOAT_EQ(p->getConfig().speed, EmitterConfig().speed);
    EXPECT_EQ(p->getConfig().blend, BlendFunc());
    EXPECT_TRUE(log.contains("[abc]"));
    EXPECT_TRUE(log.contains("[1,2]"));
    EXPECT_TRUE(log.contains("[sparkly]"));
}

TEST_F(ParticleTest, UnusableFileGivesNullOrLeavesTheSystemAsItWas) {
    LogCapture log;
    EXPECT_FALSE(ParticleSystem::create("nothere.xml"));
    EXPECT_TRUE(log.contains("[nothere.xml]"));
    auto p = ParticleSystem::create("emitter.xml");
    // Unlike create, which returns null, a failed load into an existing system returns false and
    // must leave the earlier settings in place, here the limit of 20 from the first file.
    EXPECT_FALSE(p->initWithFile("malformed.plist"));
    EXPECT_EQ(p->getConfig().maxParticles, 20);
}

}  // namespace
