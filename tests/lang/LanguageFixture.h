#pragma once
// A Language built over fixture folders, with the saved choice and the device language
// under the test's control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "lang/Language.h"

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { previousPaths = bw::FileUtils::instance().searchPaths(); }
    void TearDown() override { bw::FileUtils::instance().setSearchPaths(previousPaths); }

    // Search paths in order: the first folder's files win, later ones fill in the rest.
    void useFolders(const std::vector<std::string>& folders) {
        std::vector<std::string> paths;
        for (const auto& f : folders) paths.push_back(std::string(BW_TEST_FIXTURES) + "/lang/" + f);
        bw::FileUtils::instance().setSearchPaths(paths);
    }

    Language::Environment environment() {
        return {[this] { return saved; }, [this](const std::string& code) { writes.push_back(code); },
                [this] { return device; }};
    }

    Language& load(const std::vector<std::string>& folders) {
        useFolders(folders);
        language = std::make_unique<Language>(environment());
        language->load();
        return *language;
    }

    std::string saved;
    std::string device;
    std::vector<std::string> writes;
    std::unique_ptr<Language> language;

private:
    std::vector<std::string> previousPaths;
};
