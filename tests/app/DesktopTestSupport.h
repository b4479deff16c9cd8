#pragma once
// The desktop game booted headless on the shipped package with a save folder of the
// test's own, driven by injected clicks and fixed frames as a player would drive it.
#include <gtest/gtest.h>

#include "../storage/TempDir.h"
#include "app/DesktopLaunch.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

class DesktopScreens : public ::testing::Test {
protected:
    void SetUp() override {
        bw::Director::instance().reset();
        bw::Director::instance().setDesignResolutionSize(1366, 768);
        bw::FileUtils::instance().setWritablePath(temp.path());
        ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));
    }
    void TearDown() override { bw::Director::instance().reset(); }

    void click(const bw::Vec2& at) {
        auto& input = bw::Director::instance().getEventDispatcher();
        input.injectTouchesBegan({{1, at}});
        input.injectTouchesEnded({{1, at}});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) bw::Director::instance().step(1.0f / 60);
    }

    TempDir temp;
    bw::LogCapture log;
};
