// The wallet as stored in a save: the format version, then for every counter its sealed
// words ("scores_L<id>", "scores_R<id>") or, before version 2, its plain amount
// ("scores_<id>"), one value per line. Restoring must not crash, never yields a negative amount, and the
// amounts it writes back must restore to the same values.
#include <cstdint>
#include <sstream>

#include "FuzzStore.h"
#include "battle/ScoreCounter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpFuzzStore("fuzz-wallet");
    ScoreCounter::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetFuzzStore();
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    UserData& user = UserData::shared();
    if (std::getline(lines, line)) user.write(k::user::Version, line);
    // A save holds the form of its version only: plain amounts before version 2.
    const bool plain = user.version() < 2;
    for (int id = 0; id < ScoreCounter::kCounters; ++id) {
        for (const char* prefix : {"scores_L", "scores_R"}) {
            if (!std::getline(lines, line)) break;
            user.write((plain ? std::string("scores_") : prefix) + std::to_string(id), line);
            if (plain) break;
        }
    }

    ScoreCounter& wallet = ScoreCounter::shared();
    wallet.reset();
    int amounts[ScoreCounter::kCounters];
    for (int id = 0; id < ScoreCounter::kCounters; ++id) {
        amounts[id] = wallet.getMoney(id);
        if (amounts[id] < 0) __builtin_trap();
    }
    // What the restore wrote (sealed, version 2) is what the next start reads.
    user.save();
    __userdata::reset();
    wallet.reset();
    for (int id = 0; id < ScoreCounter::kCounters; ++id)
        if (wallet.getMoney(id) != amounts[id]) __builtin_trap();
    return 0;
}
