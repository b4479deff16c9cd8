#pragma once
// A store that lives in a fresh temporary writable folder, with a fixed device id.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/FileUtils.h"
#include "storage/Settings.h"
#include "storage/UserData.h"

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::resetStorageSettings();
        bw::FileUtils::instance().setWritablePath(dir.path());
        bw::FileUtils::instance().setReplaceHook(nullptr);
        __userdata::setPhoneID("device-A");
        // The first use constructs the store, which opens the files; start from closed.
        UserData::shared().setProfile("");
        __userdata::reset();
    }
    void TearDown() override {
        bw::FileUtils::instance().setReplaceHook(nullptr);
        UserData::shared().setProfile("");
        __userdata::reset();
        __userdata::setPhoneID("");
    }

    // The next access reads the files again, as a new process would.
    void restart() { __userdata::reset(); }
    UserData& ud() { return UserData::shared(); }

    TempDir dir;
};
