#pragma once
// The application started headless on the shipped package, with a save folder of the
// test's own, a recording audio back end and a view that remembers what it was told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/PlayServises.h"
#include "app/ServicePlugin.h"
#include "battle/BattleServices.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"
#include "media/AudioEngine.h"
#include "progression/ScreenHooks.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

class RecordingView : public bw::View {
public:
    void setTitle(const std::string& text) override { title = text; }
    void setFullscreen(bool on) override {
        fullscreen = on;
        switches.push_back(on);
    }
    bool isFullscreen() const override { return fullscreen; }

    std::string title;
    bool fullscreen = false;
    std::vector<bool> switches;
};

// Every analytics event and lifecycle notice, in order.
class RecordingSink : public ServiceSink {
public:
    RecordingSink(std::vector<ParamCollection>& events, std::vector<bool>& notices) : events(events), notices(notices) {}
    void analytics(const ParamCollection& event) override { events.push_back(event); }
    void lifecycle(bool opened) override { notices.push_back(opened); }

private:
    std::vector<ParamCollection>& events;
    std::vector<bool>& notices;
};

class StartedGame : public ::testing::Test {
protected:
    explicit StartedGame(const std::string& language = "en") : package(language) {}

    void SetUp() override {
        previousAudio = bw::setAudioBackend(std::make_unique<bw::RecordingAudioBackend>());
        audio = static_cast<bw::RecordingAudioBackend*>(&bw::audio());
        // The catalogue outlives tests: a track it thinks is playing would not start again.
        AudioEngine::shared().stopMusic();
        previousSink = ServicePlugin::shared().setSink(std::make_unique<RecordingSink>(events, lifecycle));
        PlayServises::reset();
        bw::Application::setView(&view);
        bw::Director::instance().setFrameSize(bw::Size(1366, 768));
    }
    void TearDown() override {
        app.reset();
        screenHooks().statistic = nullptr;
        screenHooks().toggleFullscreen = nullptr;
        bw::Application::setView(nullptr);
        ServicePlugin::shared().setSink(std::move(previousSink));
        PlayServises::reset();
        AudioEngine::IsSoundEnabled = nullptr;
        AudioEngine::IsMusicEnabled = nullptr;
        AudioEngine::SoundEnableChanged.remove(0);
        AudioEngine::MusicEnableChanged.remove(0);
        bw::Director::instance().setFrameSize(bw::Size(1024, 768));
        bw::setAudioBackend(std::move(previousAudio));
    }

    // A fresh start of the game on the package as it is now (the save folder included).
    AppDelegate& launch() {
        app.reset();
        resetBattleServices();
        app = std::make_unique<AppDelegate>(AppDelegate::Roots{BW_ASSETS_DIR, BW_GENERATED_DIR});
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        driver.frames(1);
        return *app;
    }

    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
    RecordingView view;
    std::vector<ParamCollection> events;
    std::vector<bool> lifecycle;
    bw::RecordingAudioBackend* audio = nullptr;
    std::unique_ptr<AppDelegate> app;
    bw::LogCapture log;

private:
    std::unique_ptr<bw::AudioBackend> previousAudio;
    std::unique_ptr<ServiceSink> previousSink;
};
