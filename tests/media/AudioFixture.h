/*
 * Gives derived tests a created AudioEngine whose calls land in a recorder they can read through
 * backend. SetUp() installs the recorder before the engine is built, so creation already talks to
 * it, and TearDown() destroys the engine before the earlier back end returns. The base fixture's
 * search paths wrap both steps.
 */
#pragma once
// A fresh AudioEngine over the recording back end, with sound names set up as start-up
// sets them from the sounds list.
#include <memory>

#include "MediaFixture.h"
#include "core/Macros.h"
#include "engine/Director.h"
#include "engine/RecordingAudioBackend.h"
#include "media/AudioEngine.h"

class AudioTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        auto recorder = std::make_unique<bw::RecordingAudioBackend>();
        // Taken before the move below, which leaves recorder empty.
        backend = recorder.get();
        previousBackend = bw::setAudioBackend(std::move(recorder));
        xmlLoader::macros::set("sound_dir", "sounds/");
        xmlLoader::macros::set("sound_ext", ".ogg");
        xmlLoader::macros::set("sound_click", "##sound_dir##click##sound_ext##");
        xmlLoader::macros::set("music_theme", "music/theme.ogg");
        // Both pointers are static, so a value set by one test would otherwise reach the next.
        AudioEngine::IsSoundEnabled = nullptr;
        AudioEngine::IsMusicEnabled = nullptr;
        audio = std::make_unique<AudioEngine>();
        audio->onCreate();
        // Drops the calls made while the engine was created, so a test counts its own calls alone.
        backend->clearCalls();
    }
    void TearDown() override {
        audio.reset();
        bw::setAudioBackend(std::move(previousBackend));
        MediaTest::TearDown();
    }

    static void nextFrame() { bw::Director::instance().step(1.0f / 60); }

    size_t count(const std::string& op) const {
        size_t n = 0;
        for (const auto& call : backend->calls()) n += call.op == op;
        return n;
    }

    bw::RecordingAudioBackend* backend = nullptr;
    std::unique_ptr<AudioEngine> audio;

private:
    std::unique_ptr<bw::AudioBackend> previousBackend;
};
