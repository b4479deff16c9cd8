// The campaign's scripted runs must play bit for bit the same battle in every build: this
// test runs in the plain build and again under the sanitizers (other optimisation and
// instrumentation), and each run's trace hash must match the one recorded in
// tests/fixtures/campaign/trace_hashes.txt. A change that alters the game on purpose (balance, rules)
// changes the hashes too; the failure prints the new file to paste in.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignFixture.h"
#include "battle/sim/SimAll.h"

namespace {

const std::string kHashFile = std::string(BW_TEST_FIXTURES) + "/campaign/trace_hashes.txt";

std::string runKey(const SimResult& r) { return std::to_string(r.level) + " " + gameModeToStr(r.mode); }

std::string hex(uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// "LEVEL MODE HASH" per line; '#' starts a comment.
std::map<std::string, std::string> recordedHashes() {
    std::map<std::string, std::string> hashes;
    std::ifstream in(kHashFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string level, mode, hash;
        if (fields >> level >> mode >> hash) hashes[level + " " + mode] = hash;
    }
    return hashes;
}

class CampaignTrace : public CampaignFixture {};

TEST_F(CampaignTrace, EveryScriptedRunPlaysTheRecordedBattle) {
    const std::vector<SimResult> results = playWholeCampaign(true);
    ASSERT_FALSE(results.empty());

    const std::map<std::string, std::string> recorded = recordedHashes();
    std::string current = "# level mode trace-hash of the scripted campaign run (seed 1, 1/60 s steps)\n";
    bool same = recorded.size() == results.size();
    for (const SimResult& r : results) {
        ASSERT_TRUE(r.hasTraceHash) << runKey(r);
        current += runKey(r) + " " + hex(r.traceHash) + "\n";
        const auto found = recorded.find(runKey(r));
        if (found == recorded.end() || found->second != hex(r.traceHash)) {
            same = false;
            ADD_FAILURE() << "level " << runKey(r) << " played a different battle: " << hex(r.traceHash) << ", recorded "
                          << (found == recorded.end() ? std::string("nothing") : found->second);
        }
    }
    if (!same)
        std::printf("If the change is meant to alter the game, write this into %s:\n%s", kHashFile.c_str(), current.c_str());
}

}  // namespace
