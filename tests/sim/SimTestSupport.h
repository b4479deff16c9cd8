#pragma once
// Runs the simulator's command in-process on the shipped package and reads its output;
// the file search paths and the save are put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonField.h"
#include "battle/BattleServices.h"
#include "battle/sim/BattleSim.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/TempDir.h"
#include "storage/mlUserData.h"

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
    }
    void TearDown() override {
        {
            bw::LogCapture quiet;
            resetBattleServices();
        }
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        __userdata::reset();
    }

    static std::string assets() { return BW_ASSETS_DIR; }
    static std::string script(const std::string& name) { return assets() + "/scripts/" + name; }

    // The command's exit status, with its standard output and error; `drawnPictures` is
    // the folder the tool itself adds when no --pictures is given.
    static int sim(const std::vector<std::string>& args, std::string& out, std::string& err,
                   const std::string& drawnPictures = "") {
        bw::LogCapture quiet;
        return runSimCommand(args, out, err, drawnPictures);
    }
    // The JSON summary of a run that must succeed.
    static std::string json(std::vector<std::string> args) {
        args.insert(args.begin(), {"--package", assets()});
        args.push_back("--json");
        std::string out, err;
        EXPECT_EQ(sim(args, out, err), 0) << err;
        return out;
    }
    // A field of a JSON object: a string (with its quotes), a number or a flat array.
    static std::string field(const std::string& json, const std::string& name) { return jsonField(json, name); }
    // The top-level objects of a JSON array of flat-ish objects (the hero is one level deep).
    static std::vector<std::string> objects(const std::string& array) {
        std::vector<std::string> out;
        int depth = 0;
        size_t start = 0;
        bool inString = false;
        for (size_t i = 0; i < array.size(); ++i) {
            const char c = array[i];
            if (inString) {
                if (c == '\\') ++i;
                else if (c == '"') inString = false;
                continue;
            }
            if (c == '"') inString = true;
            else if (c == '{' && depth++ == 0) start = i;
            else if (c == '}' && --depth == 0) out.push_back(array.substr(start, i - start + 1));
        }
        return out;
    }

    TempDir _work;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
