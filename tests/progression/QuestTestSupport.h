#pragma once
// Quests on the shipped package with quest files of the test's own found first, a fresh
// store and an empty wallet. restart() is a new start of the game: the store is read back
// from the save file and the quests and the wallet from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ScoreCounter.h"
#include "engine/FileUtils.h"
#include "progression/QuestManager.h"
#include "scenes/xmlLoader.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "support/ShippedPackage.h"

class QuestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        std::vector<std::string> paths = files.searchPaths();
        paths.insert(paths.begin(), content.path());
        files.setSearchPaths(paths);
        restart();
    }
    void TearDown() override {
        bw::FileUtils::instance().setReplaceHook(nullptr);
        xmlLoader::clearCache();
        __userdata::reset();
        ScoreCounter::shared().reset();
        QuestManager::shared().clear();
    }

    // "ini/quests/tree.xml" with one entry per text: name, after, level.
    void tree(const std::vector<std::vector<std::string>>& entries) {
        std::string xml = "<quests><list>";
        for (const auto& e : entries)
            xml += "<quest name=\"" + e[0] + "\" after=\"" + (e.size() > 1 ? e[1] : "") + "\" level=\"" +
                   (e.size() > 2 ? e[2] : "0") + "\"/>";
        content.write("ini/quests/tree.xml", xml + "</list></quests>");
        xmlLoader::clearCache();
    }
    // A quest file whose quest element holds `body` (task and award elements).
    void quest(const std::string& name, const std::string& body, const std::string& attributes = "") {
        content.write("ini/quests/" + name + ".xml", "<quests><quest " + attributes + ">" + body + "</quest></quests>");
        xmlLoader::clearCache();
    }
    void restart() {
        xmlLoader::clearCache();
        __userdata::reset();
        ScoreCounter::shared().reset();
        QuestManager::shared().clear();
    }
    static UserData& store() { return UserData::shared(); }
    static QuestManager& quests() { return QuestManager::shared(); }
    static int wallet(int id) { return ScoreCounter::shared().getMoney(id); }
    static bool active(const std::string& name) { return quests().getActiveQuestsMap().count(name) != 0; }
    static QuestPtr activeQuest(const std::string& name) {
        auto found = quests().getActiveQuestsMap().find(name);
        return found == quests().getActiveQuestsMap().end() ? nullptr : found->second;
    }

    bw::testing::ShippedPackage package;
    TempDir content;
};
