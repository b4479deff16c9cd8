#pragma once
// A crowded battle on the fixtures of tests/fixtures/crowd: four earth roads and one sky
// road across a 1600x900 map, creeps spread along them from the first frame, towers of
// every kind (instant, three targets, projectiles, shells bursting over an area, a
// sector blaster) between the roads, and a row of towers far from every road that find
// nothing in range and so search on every frame. Medics among the creeps heal their
// neighbours. The first wave never ends, so the battle runs as long as it is stepped.
//
// Shared by the tests and the benchmarks (bench/ includes it by path).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleServices.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/sim/TraceHash.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"

struct CrowdSetup {
    int creeps = 2000;      // alive at the start
    int idleTowers = 30;    // far from every road
    int busyTowers = 10;    // between the roads, the kinds in turn
    float healthRate = 1;   // multiplies creep health (a huge value: nobody dies)
    float speedRate = 1;    // multiplies creep speed (a tiny value: nobody arrives)
    uint64_t seed = 3;
    bool index = true;      // targeting through the spatial index, else by walking
};

class CrowdBattle {
public:
    static constexpr float kWidth = 1600, kHeight = 900;
    static constexpr float kRoadY[4] = {200, 350, 500, 650};
    static constexpr float kSkyY = 425;
    static constexpr float kIdleY = 830;

    explicit CrowdBattle(const CrowdSetup& setup) : _content(scratch()), _save(scratch()) {
        std::filesystem::create_directories(_content + "ini/maps");
        std::ofstream(_content + "ini/maps/map0.xml") << level();
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({_content, std::string(BW_TEST_FIXTURES) + "/crowd/"});
        files.setWritablePath(_save);
        resetBattleServices();
        bw::gameRandom().seed48(setup.seed);
        _host = std::make_unique<HeadlessBattleHost>();
        GameBoard& board = _host->board();
        board.setTargetingIndex(setup.index);
        // However few units: the tests set the index against the walk on small boards too.
        board.setTargetingIndexFrom(0);
        board.loadLevel(0, GameMode::normal);
        for (int i = 0; i < 20 && !board.isGameStarted(); ++i) _host->update(0.05f);

        const char* kinds[] = {"shooter", "volley", "cannon", "mortar", "blaster"};
        for (int i = 0; i < setup.busyTowers; ++i)
            addTower(kinds[i % 5], bw::Vec2(150.0f + 140.0f * static_cast<float>(i % 10),
                                            275.0f + 150.0f * static_cast<float>(i % 3)));
        for (int i = 0; i < setup.idleTowers; ++i)
            addTower(kinds[i % 5], bw::Vec2(40.0f + 1520.0f * static_cast<float>(i) / static_cast<float>(std::max(1, setup.idleTowers)), kIdleY));

        const std::vector<TripleRoute>& routes = board.getCreepsRoutes();
        const int perRoad = (setup.creeps + 4) / 5;
        for (int k = 0; k < setup.creeps; ++k) {
            const size_t road = static_cast<size_t>(k % 5);
            const int slot = k / 5;
            const float x = 40.0f + 1500.0f * static_cast<float>(slot) / static_cast<float>(std::max(1, perRoad));
            const bool sky = road == 4;
            const float y = sky ? kSkyY : kRoadY[road];
            const char* name = sky ? "bat" : slot % 7 == 3 ? "medic" : "grunt";
            UnitPointer creep = board.createCreep(name, routes[road].main, bw::Vec2(x, y), 1, setup.healthRate);
            if (creep) creep->getMover().setDefaultVelocity(creep->getMover().getDefaultVelocity() * setup.speedRate);
        }
    }
    ~CrowdBattle() {
        _host.reset();
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        std::error_code ec;
        std::filesystem::remove_all(_content, ec);
        std::filesystem::remove_all(_save, ec);
    }
    CrowdBattle(const CrowdBattle&) = delete;
    CrowdBattle& operator=(const CrowdBattle&) = delete;

    GameBoard& board() { return _host->board(); }
    HeadlessBattleHost& host() { return *_host; }
    // One frame, folded into the trace.
    void frame(float dt = 1.0f / 60.0f) {
        _host->update(dt);
        _trace.addFrame(board());
    }
    uint64_t traceHash() const { return _trace.value(); }

private:
    static std::string scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-crowd-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made ? std::string(made) + "/" : std::string("./");
    }
    static std::string lane(const char* name, float y) {
        return std::string("<") + name + "><p x=\"20\" y=\"" + std::to_string(y) + "\"/><p x=\"1580\" y=\"" +
               std::to_string(y) + "\"/></" + name + ">";
    }
    static std::string route(int index, const char* type, float y) {
        return "<route name=\"" + std::to_string(index) + "\" type=\"" + type + "\">" + lane("main", y) +
               lane("left", y + 8) + lane("right", y - 8) + "</route>";
    }
    static std::string level() {
        std::string xml = "<level mapsize=\"1600x900\"><routes>";
        for (int r = 0; r < 4; ++r) xml += route(r, "earth", kRoadY[r]);
        xml += route(4, "sky", kSkyY);
        xml += "</routes><towerplaces/><normal startscore=\"0\" healths=\"100000\" star1=\"1\" star2=\"2\" star3=\"3\"/>"
               "<waves defaultdelayonewave=\"10\"><wave name=\"grunt\" healthrate=\"1\"><c delay=\"100000\"/></wave>"
               "</waves></level>";
        return xml;
    }
    void addTower(const char* name, const bw::Vec2& at) {
        UnitPointer tower = _host->board().buildTower(name, 1, nullptr);
        if (!tower) return;
        tower->setPosition(at);
        _host->board().addUnit(tower);
    }

    std::string _content, _save;
    std::vector<std::string> _searchPaths;
    std::string _writable;
    std::unique_ptr<HeadlessBattleHost> _host;
    TraceHash _trace;
};
