// Sound names, the once-per-frame rule, shared looped effects, music and the switches.
#include <gmock/gmock.h>

#include "AudioFixture.h"

namespace {

using ::testing::EndsWith;
using ::testing::ElementsAre;

using AudioEngineTest = AudioTest;

// The backend receives the resolved full path, not the macro name. Started effects have ids above
// zero, which leaves -1 free to mean that nothing was started.
TEST_F(AudioEngineTest, NameIsResolvedThroughMacros) {
    const int id = audio->playEffect("##sound_click##");
    EXPECT_GT(id, 0);
    ASSERT_EQ(backend->playedEffects().size(), 1u);
    EXPECT_THAT(backend->playedEffects()[0], EndsWith("/media/sounds/click.ogg"));
    EXPECT_EQ(backend->getEffectState(id), bw::EffectState::Playing);
}

TEST_F(AudioEngineTest, MissingFileStartsNothing) {
    EXPECT_EQ(audio->playEffect("sounds/nothing.ogg"), -1);
    EXPECT_EQ(audio->playEffect("sounds/nothing.ogg", true), -1);
    EXPECT_TRUE(backend->playedEffects().empty());
}

// The rule compares resolved files, not the names passed in. Click starts, its second spelling is
// refused, and hit starts, making two; after the next frame click may start again, making three.
TEST_F(AudioEngineTest, OneShotStartsOncePerFrame) {
    EXPECT_GT(audio->playEffect("##sound_click##"), 0);
    // The same file under another spelling is still the same effect.
    EXPECT_EQ(audio->playEffect("sounds/click.ogg"), -1);
    EXPECT_GT(audio->playEffect("sounds/hit.ogg"), 0);
    EXPECT_EQ(backend->playedEffects().size(), 2u);

    nextFrame();
    EXPECT_GT(audio->playEffect("##sound_click##"), 0);
    EXPECT_EQ(backend->playedEffects().size(), 3u);
}

TEST_F(AudioEngineTest, UpdateForgetsTheFrame) {
    audio->playEffect2("##sound_click##");
    // This call is what ends the frame. Without it the second request for the same file would
    // return -1, and an argument of 0 is enough.
    audio->update(0);
    EXPECT_GT(audio->playEffect("##sound_click##"), 0);
}

// Each play of a running loop adds an owner and each stop removes one. Two plays give a count of
// two, the first stop leaves one and the sound goes on, and the second reaches zero and ends it.
TEST_F(AudioEngineTest, OwnersOfALoopShareOneInstance) {
    const int first = audio->playEffect("sounds/fire_loop.ogg", true);
    nextFrame();
    const int second = audio->playEffect("sounds/fire_loop.ogg", true);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(backend->playedEffects().size(), 1u);

    audio->stopEffect(first);
    EXPECT_EQ(backend->getEffectState(first), bw::EffectState::Playing);
    audio->stopEffect(second);
    EXPECT_EQ(backend->getEffectState(first), bw::EffectState::Stopped);
}

TEST_F(AudioEngineTest, SecondLoopOwnerInTheSameFrameIsCounted) {
    const int first = audio->playEffect("sounds/fire_loop.ogg", true);
    // A one-shot would get -1 here. A loop has to return the shared id even within one frame,
    // because the caller needs it to give up its share later.
    const int second = audio->playEffect("sounds/fire_loop.ogg", true);
    EXPECT_EQ(second, first);
    audio->stopEffect(first);
    EXPECT_EQ(backend->getEffectState(first), bw::EffectState::Playing);
    audio->stopEffect(second);
    EXPECT_EQ(backend->getEffectState(first), bw::EffectState::Stopped);
}

TEST_F(AudioEngineTest, ExtraStopsDoNotDriveTheCountBelowZero) {
    const int id = audio->playEffect("sounds/fire_loop.ogg", true);
    audio->stopEffect(id);
    audio->stopEffect(id);
    audio->stopEffect(id);
    // Three stops for one owner reach the backend once. If the extra ones made the count negative,
    // the next owner's play would not bring it back to one.
    EXPECT_EQ(count("stopEffect"), 1u);

    // A new owner gets a new instance, which its single stop ends.
    const int again = audio->playEffect("sounds/fire_loop.ogg", true);
    EXPECT_NE(again, id);
    EXPECT_EQ(backend->getEffectState(again), bw::EffectState::Playing);
    audio->stopEffect(again);
    EXPECT_EQ(backend->getEffectState(again), bw::EffectState::Stopped);
}

TEST_F(AudioEngineTest, OneShotIdsStopAtOnce) {
    const int id = audio->playEffect("sounds/hit.ogg");
    // One-shots have no owner count, so a single stop goes straight to the backend.
    audio->stopEffect(id);
    EXPECT_EQ(backend->getEffectState(id), bw::EffectState::Stopped);
}

// A platform that hands out the lowest free id again, as mixers with channels do.
class ReusingBackend : public bw::RecordingAudioBackend {
public:
    int playEffect(const std::string& path, bool loop) override {
        // The base call is made for its recording; its id is dropped in favour of the one chosen
        // below.
        bw::RecordingAudioBackend::playEffect(path, loop);
        // Finds the lowest id not in use: with 1 and 2 live the next is 3, but once 1 has been
        // stopped the next is 1 again.
        int id = 1;
        while (live.count(id)) ++id;
        live.insert(id);
        return id;
    }
    void stopEffect(int id) override {
        bw::RecordingAudioBackend::stopEffect(id);
        live.erase(id);
        // Recorded even when the id was not live, so that surplus stops reaching the platform show
        // up in the list.
        stopped.push_back(id);
    }
    std::set<int> live;
    // Keeps order and repeats, unlike the set above.
    std::vector<int> stopped;
};

TEST_F(AudioEngineTest, StaleLoopIdDoesNotSwallowAOneShotsStop) {
    auto owned = std::make_unique<ReusingBackend>();
    // The reference is taken before ownership moves to the audio layer. It stays valid until
    // another backend is installed, so the checks must come before the recorder is put back.
    ReusingBackend& mixer = *owned;
    auto recorder = bw::setAudioBackend(std::move(owned));

    const int loop = audio->playEffect("sounds/fire_loop.ogg", true);
    audio->stopEffect(loop);
    const int shot = audio->playEffect("sounds/hit.ogg");
    ASSERT_EQ(shot, loop);  // the id came back for the one-shot
    audio->stopEffect(shot);
    // The loop gets id 1, its stop frees it, and the one-shot gets 1 again. The list must
    // therefore hold 1 twice; an engine that still took 1 for an ended loop would swallow the
    // second stop and leave the one-shot playing.
    EXPECT_THAT(mixer.stopped, ElementsAre(loop, shot));
    EXPECT_TRUE(mixer.live.empty());

    // Installing the recorder again gives back the mixer, which is destroyed with the discarded
    // result, so mixer must not be used after this line.
    bw::setAudioBackend(std::move(recorder));
}

TEST_F(AudioEngineTest, LateSecondStopOfALoopDoesNotReachThePlatform) {
    auto owned = std::make_unique<ReusingBackend>();
    ReusingBackend& mixer = *owned;
    auto recorder = bw::setAudioBackend(std::move(owned));

    const int loop = audio->playEffect("sounds/fire_loop.ogg", true);
    audio->stopEffect(loop);
    // Nothing has been started in between, so the id still belongs to the ended loop and this stop
    // is absorbed by the engine. Passed on, it could end another sound on a platform that reuses
    // ids.
    audio->stopEffect(loop);
    EXPECT_THAT(mixer.stopped, ElementsAre(loop));

    bw::setAudioBackend(std::move(recorder));
}

TEST_F(AudioEngineTest, SameTrackIsNotRestarted) {
    audio->playMusic("##music_theme##", true);
    audio->playMusic("##music_theme##", true);
    EXPECT_EQ(count("playMusic"), 1u);
    EXPECT_THAT(backend->getMusicPath(), EndsWith("/media/music/theme.ogg"));
    EXPECT_TRUE(backend->isMusicLooping());

    audio->playMusic("music/battle.ogg", false);
    EXPECT_EQ(count("playMusic"), 2u);
    EXPECT_THAT(backend->getMusicPath(), EndsWith("/media/music/battle.ogg"));
    // The current track is kept under the name the caller gave, while the backend holds the
    // resolved path.
    EXPECT_EQ(audio->getCurrentMusic(), "music/battle.ogg");
}

TEST_F(AudioEngineTest, StoppedTrackCanBeStartedAgain) {
    audio->playMusic("##music_theme##", true);
    audio->stopMusic();
    // Stopping keeps the name, so a matching name alone is not enough to skip a start; the track
    // must also not have been stopped.
    EXPECT_EQ(audio->getCurrentMusic(), "##music_theme##");
    audio->playMusic("##music_theme##", true);
    EXPECT_EQ(count("playMusic"), 2u);
    EXPECT_TRUE(backend->isMusicPlaying());
}

TEST_F(AudioEngineTest, MissingTrackPlaysNothingButBecomesCurrent) {
    audio->playMusic("##music_theme##", true);
    audio->playMusic("music/none.ogg", true);
    EXPECT_EQ(count("playMusic"), 1u);
    // The name changes although the backend got no second play call, so the current name does not
    // prove that the track is heard.
    EXPECT_EQ(audio->getCurrentMusic(), "music/none.ogg");
}

TEST_F(AudioEngineTest, SwitchesSetVolumesAndTellListeners) {
    std::vector<bool> sound, music;
    // The observers are static and outlive this test, while the lambdas refer to local vectors.
    // That is why both are removed under the same key at the end.
    AudioEngine::SoundEnableChanged.add(1, [&](bool on) { sound.push_back(on); });
    AudioEngine::MusicEnableChanged.add(1, [&](bool on) { music.push_back(on); });

    audio->soundEnabled(false);
    EXPECT_EQ(backend->getEffectsVolume(), 0.0f);
    audio->soundEnabled(true);
    EXPECT_FLOAT_EQ(backend->getEffectsVolume(), 0.8f);
    audio->musicEnabled(false);
    EXPECT_EQ(backend->getMusicVolume(), 0.0f);
    // The music switch leaves the effects volume where the sound switch put it.
    EXPECT_FLOAT_EQ(backend->getEffectsVolume(), 0.8f);

    EXPECT_THAT(sound, ElementsAre(false, true));
    EXPECT_THAT(music, ElementsAre(false));
    AudioEngine::SoundEnableChanged.remove(1);
    AudioEngine::MusicEnableChanged.remove(1);
}

TEST_F(AudioEngineTest, CreationAppliesTheSavedSwitches) {
    // These hooks are static and are read by onCreate(), so they are set before it runs and
    // cleared afterwards to keep them from affecting other tests.
    AudioEngine::IsSoundEnabled = [] { return false; };
    AudioEngine::IsMusicEnabled = [] { return true; };
    // A separate engine is created because the fixture's own one exists already; both drive the
    // same backend, where the resulting volumes can be read.
    AudioEngine fresh;
    fresh.onCreate();
    EXPECT_EQ(backend->getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(backend->getMusicVolume(), 0.8f);
    EXPECT_FALSE(fresh.isSoundEnabled());
    AudioEngine::IsSoundEnabled = nullptr;
    AudioEngine::IsMusicEnabled = nullptr;
}

}  // namespace
