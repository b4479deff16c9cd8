#pragma once
// The user data store over a fresh temporary writable folder for the life of the object;
// restart() reads it back from disk as a new start of the game would.
#include <string>

#include "engine/FileUtils.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

class TempStore {
public:
    TempStore() : previous(bw::FileUtils::instance().getWritablePath()) {
        bw::FileUtils::instance().setWritablePath(dir.path());
        __userdata::reset();
    }
    ~TempStore() {
        __userdata::reset();
        bw::FileUtils::instance().setWritablePath(previous);
    }
    void restart() { __userdata::reset(); }

private:
    TempDir dir;
    std::string previous;
};
