// The audio interface: the replaceable global back end and the recording back end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"

namespace bw {
namespace {

// Gives each test its own back end, so effect ids, volumes and the call log never carry over from
// another test or from the global one.
class AudioRecorder : public ::testing::Test {
protected:
    RecordingAudioBackend audio;
};

// Leaves the global slot holding a fresh recorder, the same state it asserts at the start, so the
// test can be repeated within one process.
TEST(AudioGlobal, StartsWithARecorderAndCanBeReplaced) {
    ASSERT_NE(dynamic_cast<RecordingAudioBackend*>(&audio()), nullptr);

    auto replacement = std::make_unique<RecordingAudioBackend>();
    // The raw pointer is taken before the move, which empties replacement. It stays usable
    // afterwards because the last swap hands ownership to back, which lives until the test ends.
    RecordingAudioBackend* installed = replacement.get();
    auto previous = setAudioBackend(std::move(replacement));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(&audio(), installed);
    audio().playEffect("click.wav", false);
    EXPECT_EQ(installed->playedEffects(), std::vector<std::string>{"click.wav"});

    // Null never leaves the engine without a back end.
    auto back = setAudioBackend(nullptr);
    EXPECT_EQ(back.get(), installed);
    ASSERT_NE(dynamic_cast<RecordingAudioBackend*>(&audio()), nullptr);
    // The old recorder is still alive in back, so a new object cannot have reused its address and
    // the inequality really proves a different back end.
    EXPECT_NE(&audio(), installed);
}

TEST_F(AudioRecorder, MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("music/map.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicLooping());
    EXPECT_EQ(audio.getMusicPath(), "music/map.ogg");

    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.playMusic("music/battle.ogg", false);  // replaces the track
    EXPECT_EQ(audio.getMusicPath(), "music/battle.ogg");
    EXPECT_FALSE(audio.isMusicLooping());

    // Stopping differs from pausing: resuming has no effect afterwards, yet the path of the last
    // track can still be read.
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();  // a stopped track does not come back by resuming
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.getMusicPath(), "music/battle.ogg");
}

TEST_F(AudioRecorder, EffectsAreControlledByIdAndAllAtOnce) {
    int shot = audio.playEffect("shot.wav", false);
    int rain = audio.playEffect("rain.wav", true);
    EXPECT_GT(shot, 0);
    EXPECT_GT(rain, 0);
    EXPECT_NE(shot, rain);
    EXPECT_EQ(audio.getEffectPath(rain), "rain.wav");

    audio.pauseEffect(rain);
    EXPECT_EQ(audio.getEffectState(rain), EffectState::Paused);
    EXPECT_EQ(audio.getEffectState(shot), EffectState::Playing);
    audio.resumeEffect(rain);
    EXPECT_EQ(audio.getEffectState(rain), EffectState::Playing);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.playingEffects().empty());
    audio.resumeAllEffects();
    // The ids must come back in the order the effects were started, since vectors compare element
    // by element.
    EXPECT_EQ(audio.playingEffects(), (std::vector<int>{shot, rain}));

    audio.stopEffect(shot);
    EXPECT_EQ(audio.getEffectState(shot), EffectState::Stopped);
    audio.stopAllEffects();
    EXPECT_EQ(audio.getEffectState(rain), EffectState::Stopped);
    // Only two effects were started, so this id was never handed out. It must read as Unknown,
    // which keeps it apart from an effect that played and was stopped.
    EXPECT_EQ(audio.getEffectState(rain + 100), EffectState::Unknown);
    audio.resumeEffect(shot);  // a stopped effect stays stopped
    EXPECT_EQ(audio.getEffectState(shot), EffectState::Stopped);
}

TEST_F(AudioRecorder, CallLogShowsWhatPlayedInOrder) {
    audio.preloadEffect("a.wav");
    audio.playEffect("a.wav", false);
    int loop = audio.playEffect("b.wav", true);
    audio.stopEffect(loop);
    audio.unloadEffect("a.wav");

    // One entry per call: preload, play a.wav, play b.wav, stop, unload, at indices 0 to 4. It is
    // an ASSERT because the indexing below would run past the end of a shorter log.
    ASSERT_EQ(audio.calls().size(), 5u);
    EXPECT_EQ(audio.calls()[0].op, "preloadEffect");
    EXPECT_EQ(audio.calls()[2].op, "playEffect");
    EXPECT_EQ(audio.calls()[2].path, "b.wav");
    EXPECT_TRUE(audio.calls()[2].loop);
    EXPECT_EQ(audio.calls()[3].op, "stopEffect");
    EXPECT_EQ(audio.calls()[3].id, loop);
    // Preloading a.wav adds nothing here; only the two plays count.
    EXPECT_EQ(audio.playedEffects(), (std::vector<std::string>{"a.wav", "b.wav"}));
}

TEST_F(AudioRecorder, EmptyEffectPathStartsNothing) {
    // Must exist before the call, as it collects only lines logged during its lifetime.
    LogCapture log;
    EXPECT_EQ(audio.playEffect("", false), AudioBackend::kNoEffect);
    EXPECT_TRUE(log.contains("effect path [] is empty"));
    EXPECT_TRUE(audio.playedEffects().empty());
}

struct VolumeCase {
    float given, kept;
};

class AudioVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(AudioVolume, IsClampedToTheUnitRange) {
    RecordingAudioBackend audio;
    // A known starting volume makes the not-a-number case meaningful: 0.25 must survive it. The
    // value also differs from what the other cases keep, so a setter that ignored its input would
    // fail them. For example, 3.0 has to move it to 1.0 and -0.5 to 0.0.
    audio.setMusicVolume(0.25f);
    audio.setEffectsVolume(0.25f);
    audio.setMusicVolume(GetParam().given);
    audio.setEffectsVolume(GetParam().given);
    // NaN compares unequal to everything, so a stored NaN would fail here too.
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), GetParam().kept);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioVolume,
                         ::testing::Values(VolumeCase{0.8f, 0.8f}, VolumeCase{0.0f, 0.0f}, VolumeCase{1.0f, 1.0f},
                                           VolumeCase{-0.5f, 0.0f}, VolumeCase{3.0f, 1.0f},
                                           VolumeCase{std::nanf(""), 0.25f}));  // not a number: unchanged

TEST(AudioVolumeLog, VolumeThatIsNotANumberIsLogged) {
    RecordingAudioBackend audio;
    LogCapture log;
    audio.setEffectsVolume(std::nanf(""));
    EXPECT_TRUE(log.contains("audio volume [nan]"));
}

TEST_F(AudioRecorder, LongRunsStayBounded) {
    int first = audio.playEffect("first.wav", false);
    int looped = audio.playEffect("loop.wav", true);
    // Together with the two plays above this makes kMaxCalls + 2 calls, so exactly the entries for
    // first.wav and loop.wav must drop out and the front becomes the first step.wav.
    for (size_t i = 0; i < RecordingAudioBackend::kMaxCalls; ++i) audio.playEffect("step.wav", false);

    EXPECT_EQ(audio.calls().size(), RecordingAudioBackend::kMaxCalls);
    EXPECT_EQ(audio.calls().front().path, "step.wav");  // the oldest calls went first
    // Single plays never end headless; the oldest are taken as finished, loops stay.
    EXPECT_EQ(audio.getEffectState(first), EffectState::Stopped);
    // Losing its entry in the call log must not end a looping effect: the state by id outlives the
    // logged call.
    EXPECT_EQ(audio.getEffectState(looped), EffectState::Playing);
}

}  // namespace
}  // namespace bw
