// "playsound": delays, looped sounds that stop after their duration, and repeated runs
// that must neither leak nor leave a loop playing.
#include <memory>

#include "SceneTestSupport.h"
#include "engine/RecordingAudioBackend.h"
#include "media/AudioEngine.h"
#include "scenes/NodeExt.h"

namespace {

// Each test builds a node with owner(), runs its event list and advances time with step(); the
// recorder then tells what was played and stopped.
class PlaySoundTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto recorder = std::make_unique<bw::RecordingAudioBackend>();
        // The raw pointer is taken before the move, since the recorder's ownership passes to the
        // engine while the tests go on reading from it.
        backend = recorder.get();
        previous = bw::setAudioBackend(std::move(recorder));
        AudioEngine::shared();
    }
    void TearDown() override {
        // Puts back the backend that SetUp displaced; backend must not be used after this.
        bw::setAudioBackend(std::move(previous));
        SceneTest::TearDown();
    }
    // Wraps the given lists in a nodeext and keeps it in the node member. The returned pointer,
    // like the one from firstEvent(), holds no reference, so it is good only while node keeps that
    // tree.
    NodeExt* owner(const std::string& events) {
        node = build(R"(<n type="nodeext"><events>)" + events + "</events></n>");
        return dynamic_cast<NodeExt*>(node.get());
    }
    // Needs owner() to have run first; at() throws if the list name is unknown.
    EventBase* firstEvent(const std::string& list) { return dynamic_cast<NodeExt*>(node.get())->getEvents().at(list)[0].get(); }
    size_t count(const std::string& op) const {
        size_t n = 0;
        // The comparison adds 1 or 0, so n counts matching calls since the recorder was installed,
        // including sounds that have ended.
        for (const auto& call : backend->calls()) n += call.op == op;
        return n;
    }

    bw::RecordingAudioBackend* backend = nullptr;
    IntrusivePtr<bw::Node> node;

private:
    std::unique_ptr<bw::AudioBackend> previous;
};

TEST_F(PlaySoundTest, ALoopedSoundStopsAfterItsDuration) {
    NodeExt* ext = owner(R"(<list name="l"><playsound sound="sounds/fire_loop.ogg" looped="yes" duration="2"/></list>)");
    ext->runEvent("l");
    ASSERT_EQ(backend->playingEffects().size(), 1u);
    step(1.0f);
    // 1.0 + 0.9 = 1.9 is still short of the 2 seconds; the next step reaches 2.1 and must stop the
    // loop.
    step(0.9f);
    EXPECT_EQ(backend->playingEffects().size(), 1u);
    step(0.2f);
    EXPECT_TRUE(backend->playingEffects().empty());
}

TEST_F(PlaySoundTest, AOneShotSoundIgnoresTheDurationAndWaitsForItsDelay) {
    NodeExt* ext = owner(R"(<list name="l"><playsound sound="sounds/click.ogg" duration="2" predelay="0.5"/></list>)");
    ext->runEvent("l");
    EXPECT_EQ(count("playEffect"), 0u);
    step(0.3f);
    EXPECT_EQ(count("playEffect"), 0u);
    step(0.3f);
    EXPECT_EQ(count("playEffect"), 1u);
    // Well past the duration of 2, yet no stop is expected because the sound is not looped.
    step(3.0f);
    EXPECT_EQ(count("stopEffect"), 0u);
}

TEST_F(PlaySoundTest, RunningALoopAgainWhileItPlaysGetsItsOwnStop) {
    NodeExt* ext = owner(R"(<list name="l"><playsound sound="sounds/fire_loop.ogg" looped="yes" duration="1"/></list>)");
    EventBase* event = firstEvent("l");
    // The baseline is taken after building and before the first run, so any reference a run fails
    // to give back shows up at the end.
    const unsigned references = event->referenceCount();
    ext->runEvent("l");
    step(0.5f);
    ext->runEvent("l");
    EXPECT_EQ(backend->playingEffects().size(), 1u) << "owners of one looped sound share it";
    // Starts at 0 and 0.5 are due to stop at 1 and 1.5. At 1.1 only the first has given up its
    // share; at 1.6 both have.
    step(0.6f);
    EXPECT_EQ(backend->playingEffects().size(), 1u) << "the second start still owns it";
    step(0.5f);
    EXPECT_TRUE(backend->playingEffects().empty()) << "both starts were matched by a stop";
    step(0.1f);
    EXPECT_EQ(event->referenceCount(), references) << "no reference is left behind";
}

TEST_F(PlaySoundTest, RunningAgainDuringTheDelayPlaysOnceAndLeaksNothing) {
    NodeExt* ext = owner(R"(<list name="l"><playsound sound="sounds/fire_loop.ogg" looped="yes" duration="1" predelay="0.5"/></list>)");
    EventBase* event = firstEvent("l");
    const unsigned references = event->referenceCount();
    ext->runEvent("l");
    ext->runEvent("l");
    ext->runEvent("l");
    // Three runs at time 0 share one delay of 0.5, so by 0.6 there is a single start. Its duration
    // of 1 has passed by 1.7.
    step(0.6f);
    EXPECT_EQ(count("playEffect"), 1u);
    step(1.1f);
    EXPECT_TRUE(backend->playingEffects().empty());
    step(0.1f);
    EXPECT_EQ(event->referenceCount(), references);
}

TEST_F(PlaySoundTest, SoundNamesAreMacros) {
    setMacro("test_sound", "sounds/click.ogg");
    NodeExt* ext = owner(R"(<list name="l"><playsound sound="##test_sound##"/></list>)");
    ext->runEvent("l");
    ASSERT_EQ(backend->playedEffects().size(), 1u);
    // Only part of the recorded path is compared, while getParam() below must return the expanded
    // name exactly.
    EXPECT_NE(backend->playedEffects()[0].find("sounds/click.ogg"), std::string::npos);
    EXPECT_EQ(firstEvent("l")->getParam("sound"), "sounds/click.ogg");
}

}  // namespace
