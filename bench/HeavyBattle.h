#pragma once
// A crowded battle for the frame-step benchmarks: three long earth roads, 46 towers in
// two rows between them (every second one firing projectiles when asked), 300 creeps
// that neither die nor arrive while it is measured; the first wave has started.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPackage.h"
#include "battle/BattleServices.h"
#include "battle/HeadlessBattleHost.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace benchsupport {

// Three long earth routes with a wave that never ends; towers and creeps are put on the
// board directly.
inline std::string heavyLevel() {
    std::string xml = "<level mapsize=\"1400x800\"><routes>";
    for (int r = 0; r < 3; ++r) {
        const int y = 200 + 200 * r;
        auto lane = [&](const char* name, int dy) {
            return std::string("<") + name + "><p x=\"20\" y=\"" + std::to_string(y + dy) +
                   "\"/><p x=\"1380\" y=\"" + std::to_string(y + dy) + "\"/></" + name + ">";
        };
        xml += "<route name=\"" + std::to_string(r) + "\" type=\"earth\">" + lane("main", 0) + lane("left", 8) +
               lane("right", -8) + "</route>";
    }
    xml += "</routes><towerplaces/><normal startscore=\"0\" healths=\"1000\" star1=\"1\" star2=\"2\" star3=\"3\"/>"
           "<waves defaultdelayonewave=\"10\"><wave name=\"walker\" healthrate=\"1\"><c delay=\"100000\"/></wave>"
           "</waves></level>";
    return xml;
}

// The board fixtures' tower "gun", and its twin "gunball" that fires a steering ball
// (no picture, like the gun) instead of hitting at once.
inline void writeProjectileTower(const std::string& content) {
    std::ifstream in(std::string(BW_TEST_FIXTURES) + "/battleboard/ini/units/towers/gun1.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string tower = text.str();
    const std::string head = "<unit name=\"gun\"";
    tower.replace(tower.find(head), head.size(), "<unit name=\"gunball\" bullet=\"ini/units/bullets/ball.xml\"");
    std::filesystem::create_directories(content + "ini/units/towers");
    std::filesystem::create_directories(content + "ini/units/bullets");
    std::ofstream(content + "ini/units/towers/gunball1.xml") << tower;
    std::ofstream(content + "ini/units/bullets/ball.xml")
        << "<unit name=\"ball\" unittype=\"bullet\" velocity=\"600\" radius=\"8\" steering=\"yes\">"
           "<machine_unit start_state=\"readyfire\"><params><state_readyfire havetarget=\"no\"/>"
           "<state_death duration=\"0.1\"/></params><transitions><readyfire die=\"death\"/>"
           "<death stop=\"stop\"/><stop die=\"death\"/></transitions></machine_unit></unit>";
}

constexpr float kTowerRadius = 160.0f;

class HeavyBattle {
public:
    explicit HeavyBattle(bool projectiles) : _content(scratchFolder()), _save(scratchFolder()) {
        bw::setLogSink([](const std::string&) {});
        std::filesystem::create_directories(_content + "ini/maps");
        std::ofstream(_content + "ini/maps/map0.xml") << heavyLevel();
        writeProjectileTower(_content);
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths({_content, std::string(BW_TEST_FIXTURES) + "/battleboard/"});
        files.setWritablePath(_save);
        resetBattleServices();
        bw::gameRandom().seed48(3);
        _host = std::make_unique<HeadlessBattleHost>();
        GameBoard& board = _host->board();
        board.loadLevel(0, GameMode::normal);
        for (int i = 0; i < 20 && !board.isGameStarted(); ++i) _host->update(0.05f);

        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 23; ++k) {
                const bool fires = projectiles && k % 2 == 1;
                UnitPointer tower = board.buildTower(fires ? "gunball" : "gun", 1, nullptr);
                tower->setPosition(
                    bw::Vec2(60.0f + 56.0f * static_cast<float>(k), 300.0f + 200.0f * static_cast<float>(row)));
                // The routes run 100 above and below each row: with the gun's own radius of
                // 100 the range ellipse (1.5 x 100 vertically) reaches none of them, and no
                // tower would ever fire.
                tower->setRadius(kTowerRadius);
                board.addUnit(tower);
                ++_towers;
            }
        const std::vector<TripleRoute>& routes = board.getCreepsRoutes();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 100; ++k) {
                const bw::Vec2 at(40.0f + 13.0f * static_cast<float>(k), 200.0f + 200.0f * static_cast<float>(r));
                UnitPointer creep = board.createCreep("walker", routes[static_cast<size_t>(r)].main, at, 1, 100000.0f);
                creep->getMover().setDefaultVelocity(2.0f);
                ++_creeps;
            }
    }
    ~HeavyBattle() {
        _host.reset();
        std::error_code ec;
        std::filesystem::remove_all(_content, ec);
        std::filesystem::remove_all(_save, ec);
        bw::setLogSink({});
    }
    GameBoard& board() { return _host->board(); }
    size_t towers() const { return _towers; }
    size_t creeps() const { return _creeps; }

private:
    std::string _content, _save;
    std::unique_ptr<HeadlessBattleHost> _host;
    size_t _towers = 0, _creeps = 0;
};

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

}  // namespace benchsupport
