#pragma once
// Battles on the board fixtures: the fixture package under a folder of level files the
// test writes itself, a fresh save folder, every battle service reset before and after
// each test, and a headless host to play on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleServices.h"
#include "battle/GameBoard.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/ScoreCounter.h"
#include "battle/UnitWithFadeEffects.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "scenes/xmlLoader.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

// The headless screen, counting what the board tells it.
class RecordingHost : public HeadlessBattleHost {
public:
    int deaths = 0, cancelled = 0, damaged = 0, finishes = 0, wavesFinished = 0;
    bool finishAllowed = true;
    void onDeathUnit(Unit*) override { ++deaths; }
    void onDeathCanceled(Unit*) override { ++cancelled; }
    void onPlayerDamaged() override { ++damaged; }
    bool isLevelFinishedAllowed() override { return finishAllowed; }
    void onFinishGame(const FinishLevelParams& params) override {
        ++finishes;
        HeadlessBattleHost::onFinishGame(params);
    }
    void onWaveFinished() override {
        ++wavesFinished;
        HeadlessBattleHost::onWaveFinished();
    }
};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({_content.path(), std::string(BW_TEST_FIXTURES) + "/battleboard/"});
        files.setWritablePath(_save.path());
        resetBattleServices();
        bw::gameRandom().seed48(11);
    }
    void TearDown() override {
        _host.reset();
        {
            // While the test's folders are still in place: nothing may reach a real save.
            bw::LogCapture quiet;
            resetBattleServices();
        }
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        __userdata::reset();
    }

    // Writes "ini/maps/map<index>.xml" (ahead of the fixture package).
    void writeLevel(int index, const std::string& xml) {
        _content.write("ini/maps/map" + std::to_string(index) + ".xml", xml);
        xmlLoader::clearCache();
    }
    void writeFile(const std::string& path, const std::string& text) {
        _content.write(path, text);
        xmlLoader::clearCache();
    }

    // A level on one straight earth route from (100, 400) to (1200, 400), with the given
    // parameters (attributes of "normal"), waves (children of "waves") and other elements.
    static std::string level(const std::string& params, const std::string& waves, const std::string& extra = "") {
        return "<level mapsize=\"1366x768\"><routes><route name=\"0\" type=\"earth\">"
               "<main><p x=\"100\" y=\"400\"/><p x=\"1200\" y=\"400\"/></main>"
               "<left><p x=\"100\" y=\"410\"/><p x=\"1200\" y=\"410\"/></left>"
               "<right><p x=\"100\" y=\"390\"/><p x=\"1200\" y=\"390\"/></right></route></routes>"
               "<towerplaces><place x=\"300\" y=\"330\" active=\"yes\"/><place x=\"600\" y=\"330\" active=\"yes\"/>"
               "<place x=\"900\" y=\"330\" radius=\"1.5\"/></towerplaces>"
               "<normal " + params + "/><waves defaultdelayonewave=\"10\">" + waves + "</waves>" + extra + "</level>";
    }
    // A wave whose only creep comes much later: the battle is started and stays quiet.
    static std::string quietWave() { return "<wave name=\"walker\" healthrate=\"1\"><x delay=\"999\"/></wave>"; }

    template <class Host = HeadlessBattleHost>
    Host& start(int levelIndex, GameMode mode = GameMode::normal) {
        auto host = std::make_unique<Host>();
        Host& ref = *host;
        _host = std::move(host);
        _host->board().loadLevel(levelIndex, mode);
        return ref;
    }
    // Frames until the first wave has started (its icon is tapped as soon as it shows).
    void untilStarted(float dt = 0.1f) {
        for (int i = 0; i < 20 && !board().isGameStarted(); ++i) _host->update(dt);
        ASSERT_TRUE(board().isGameStarted());
    }
    void run(float seconds, float dt = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) _host->update(dt);
    }

    GameBoard& board() { return _host->board(); }
    HeadlessBattleHost& host() { return *_host; }
    static ScoreCounter& counters() { return ScoreCounter::shared(); }
    static UserData& user() { return UserData::shared(); }

    // A unit from "ini/units/<file>" standing at `position`, put on the board.
    UnitPointer put(const std::string& file, const bw::Vec2& position) {
        UnitPointer unit = file.rfind("towers/", 0) == 0 ? Unit::create("ini/units", file)
                                                         : UnitPointer(UnitWithFadeEffects::create("ini/units", file));
        EXPECT_TRUE(unit) << file;
        if (!unit) return unit;
        unit->setPosition(position);
        board().addUnit(unit);
        return unit;
    }

    std::unique_ptr<HeadlessBattleHost> _host;
    TempDir _content;
    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
