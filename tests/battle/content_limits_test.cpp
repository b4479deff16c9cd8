// Broken content: what the content checker says about each damaged file, and what the
// game's own loaders make of the same file (a bounded, logged fallback, never a size
// taken from the file as it stands).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "lint/Checker.h"
#include "battle/BalanceRules.h"
#include "battle/BonusItemParams.h"
#include "battle/ContentLimits.h"
#include "battle/LevelLoader.h"
#include "battle/RouteChoice.h"
#include "battle/Unit.h"
#include "battle/WaveGenerator.h"
#include "battle/events/EventCreateUnit.h"
#include "battle/events/EventWaveGenerator.h"
#include "engine/Log.h"
#include "storage/DataBase.h"
#include "storage/TempDir.h"

namespace {

// Puts the same damaged content before the content checker and before the game's loaders, and
// expects a report from the one and a bounded result from the other. For the checker, lintLines
// turns the problems of the chosen files into text. For the loaders, a test opens a PackageScope
// on the package and a log capture, loads, and then inspects both the data and the log. Expected
// messages spell out limits that the code takes from contentLimits, so a changed limit has to be
// changed in both places.
const std::string kPackage = std::string(BW_TEST_FIXTURES) + "/brokencontent";

// Only problems of the listed files come back, though the package holds many other damaged ones.
// They keep the order of the report, which the tests comparing whole lists rely on.
std::vector<std::string> lintLines(const std::string& package, const std::vector<std::string>& files) {
    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    lint::Report report;
    // What is logged during the check is caught and never read; the answer is the report alone.
    bw::LogCapture quiet;
    lint::checkPackage(registry, lint::Package(package), files, report);
    std::vector<std::string> lines;
    for (const auto& p : report.problems()) lines.push_back(lint::Report::format(p));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    // The newline after each entry keeps a search from matching text that runs from one problem
    // into the next.
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The level's waves as the battle queues them.
const std::deque<WaveInfo>& loadWaves(const LevelData& level) {
    // The queue returned belongs to the shared generator. A later call or a reset changes it, so a
    // caller must be done with the reference before then.
    WaveGenerator& waves = WaveGenerator::shared();
    waves.beginSession(nullptr);
    waves.load(level.wavesNode);
    return waves.waves();
}

class BrokenContent : public ::testing::Test {
protected:
    // The generator outlives the test, and waves left in it would carry over into the next one.
    void TearDown() override { WaveGenerator::shared().reset(); }
};

TEST_F(BrokenContent, EachDamagedLevelIsReportedByItsCauseAndLoadsBounded) {
    // The two texts are fragments to search for. A null "logged" means that the test asks nothing
    // of the log, as with a lane of one point, which the loader accepts as it stands. "loaded"
    // then checks the values the level ended up with.
    struct Case {
        int level;
        const char* reported;  // the checker's line for the file, in part
        const char* logged;    // the loader's line, in part
        std::function<void(const LevelData&)> loaded;
    };
    const Case cases[] = {
        {0, "waves/wave 0: count [2000000000] is over the limit of 1000 creeps per wave",
         "creep count [2000000000] over the limit of 1000",
         [](const LevelData& level) { EXPECT_EQ(loadWaves(level).front().size(), 1000u); }},
        {1, "template [ini/waves/pair.xml] repeated [2000000000] times, over the limit of 100",
         "template repeated [2000000000] times",
         [](const LevelData& level) { EXPECT_EQ(loadWaves(level).front().size(), 200u) << "100 times 2 creeps"; }},
        {2, "mapsize [100000x100000] is over the limit of 4096 per side", "mapsize [100000x100000] is over the limit",
         [](const LevelData& level) {
             // A size over the limit is replaced as a whole by 1366 x 768, not cut down to 4096
             // per side. The creep counts above behave differently: they are cut to their limit.
             EXPECT_EQ(level.mapSize.width, 1366.f);
             EXPECT_EQ(level.mapSize.height, 768.f);
         }},
        {3, "normal: healths [abc] is not a whole number", "malformed number [abc] in attribute [healths]",
         [](const LevelData& level) { EXPECT_EQ(level.params.healths, 0); }},
        {4, "lane [main] point 0: x [nan] is not a number", "malformed number [nan] in attribute [x]",
         [](const LevelData& level) {
             // Common number parsers accept "nan", and an ordered comparison with NaN is false, so
             // a plain range check can let it through. Here such values must end up as 0.
             EXPECT_EQ(level.creepsRoutes.at(0).main.at(0).position.x, 0.f);
             EXPECT_EQ(level.towerPlaces.at(0).position.y, 0.f);
             EXPECT_EQ(level.params.startScore, 0);
             EXPECT_EQ(level.params.star2, 0);
             const WaveInfo& wave = loadWaves(level).front();
             EXPECT_EQ(wave.delays.at(1), 0.f) << "delay nan falls back to 0";
             // The largest float is about 3.4e38, so 1e39 would become infinity if it were
             // converted without a check.
             EXPECT_EQ(wave.healthRates.at(0), 0.f) << "1e39 is beyond float: the default";
         }},
        {5, "route [0]: lane [main] has one point: a creep on it has nowhere to walk", nullptr,
         [](const LevelData& level) { EXPECT_EQ(level.creepsRoutes.at(0).main.size(), 1u); }},
        {6, "exclude names tower [catapult], which is not in the tower catalogue", nullptr,
         [](const LevelData& level) {
             // The loader keeps the unknown name in the list; only the checker compares it with
             // the catalogue.
             EXPECT_EQ(level.params.exclude, (std::vector<std::string>{"gun", "catapult"}));
         }},
        {7, "routeindex [5] names no route (the level has 1)", nullptr,
         [](const LevelData& level) {
             // The wave keeps the index 5 as written. The fallback comes later, in
             // chooseRoutePosition, which finds a route of the layer when the index names none.
             EXPECT_EQ(loadWaves(level).front().routeIndexes.at(0), 5);
             EXPECT_TRUE(chooseRoutePosition(level.creepsRoutes, UnitLayer::earth, 5).has_value())
                 << "the creep still finds a route of its layer";
         }},
        {8, "template [ini/waves/nosuch.xml] cannot be read: the wave has no creeps", nullptr,
         [](const LevelData& level) { EXPECT_TRUE(loadWaves(level).front().empty()); }},
        {9, "name of 300 bytes is over the limit of 256", "of 300 bytes in attribute [name] over the limit of 256",
         [](const LevelData& level) { EXPECT_EQ(loadWaves(level).front().names.at(0), ""); }},
    };
    for (const Case& c : cases) {
        const std::string file = "ini/maps/map" + std::to_string(c.level) + ".xml";
        SCOPED_TRACE(file);
        const std::vector<std::string> lines = lintLines(kPackage, {file});
        EXPECT_NE(joined(lines).find(file + ": "), std::string::npos);
        EXPECT_NE(joined(lines).find(c.reported), std::string::npos) << joined(lines);

        // Opened after the checker has finished, so a line found in this log comes from the
        // loading below and not from the check. Both end with the loop pass, and the next level
        // starts with an empty log.
        lint::PackageScope scope{lint::Package(kPackage)};
        bw::LogCapture log;
        const LevelData level = LevelLoader::load(c.level, GameMode::normal);
        // One damaged value must not cost the whole level. Without a root the checks in "loaded"
        // would look at an empty one.
        ASSERT_TRUE(level.root);
        c.loaded(level);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << joined(log.lines());
        }
    }
    // The levels differ from a sound one in one thing each; that one passes.
    EXPECT_EQ(lintLines(kPackage, {"ini/maps/map10.xml"}), std::vector<std::string>{});
}

TEST_F(BrokenContent, MessagesNameTheCauseNotItsConsequence) {
    const std::string text =
        joined(lintLines(kPackage, {"ini/maps/map3.xml", "ini/maps/map4.xml", "ini/maps/map8.xml"}));
    // These are the follow-on complaints. The unreadable healths [abc] is replaced by 0, which is
    // also below 1, and a template that cannot be read also leaves its wave without creeps.
    // Reporting those too would point the reader at values that are not in the file.
    for (const char* hidden : {"healths [0] below 1", "star thresholds do not rise", "healthrate not set",
                               "wave 0: no creeps"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
}

// A level just over the limits that a file can reach only by its length: more points in
// a lane than a creep should carry, more creeps in all waves than a level may queue,
// more tower places and level units than a level may have.
class LongLevel : public BrokenContent {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_dir.file("ini/maps"));
        std::filesystem::create_directories(_dir.file("ini/units"));
        // The waves and the level units all name the walker, so its description has to be in this
        // package as well.
        std::filesystem::copy_file(kPackage + "/ini/units/walker.xml", _dir.file("ini/units/walker.xml"));
        std::ofstream out(_dir.file("ini/maps/map0.xml"));
        out << "<level><routes><route name=\"0\"><main>";
        // The <= writes one entry more than the limit: x runs from 0 to 1000, which makes 1001
        // points. The loops for places and units do the same.
        for (size_t k = 0; k <= contentLimits::kMaxRoutePoints; ++k) out << "<p x=\"" << k << "\" y=\"400\"/>";
        // Two points each, because a lane with a single point is a problem of its own.
        out << "</main><left><p x=\"0\"/><p x=\"9\"/></left><right><p x=\"0\"/><p x=\"9\"/></right></route></routes>";
        out << "<towerplaces>";
        for (size_t k = 0; k <= contentLimits::kMaxTowerPlaces; ++k)
            out << "<place x=\"" << k * 200 << "\" y=\"300\" active=\"yes\"/>";
        out << "</towerplaces><units>";
        for (size_t k = 0; k <= contentLimits::kMaxLevelUnits; ++k) out << "<u name=\"walker\"/>";
        out << "</units>";
        out << "<normal startscore=\"100\" healths=\"20\" star1=\"1\" star2=\"10\" star3=\"15\"/>";
        out << "<waves defaultdelayonewave=\"10\">";
        // This gives 10000 / 1000 + 1 = 11 waves. Waves 0 to 9 use up the level's allowance
        // exactly and wave 10 goes over it, while no single wave breaks the limit per wave.
        const int waves = contentLimits::kMaxCreepsPerLevel / contentLimits::kMaxCreepsPerWave + 1;
        for (int k = 0; k < waves; ++k)
            out << "<wave name=\"walker\" count=\"" << contentLimits::kMaxCreepsPerWave << "\" healthrate=\"1\"/>";
        out << "</waves></level>";
    }
    TempDir _dir;
};

TEST_F(LongLevel, LanesAndLevelsOverTheLimitAreCutAndReported) {
    const std::string text = joined(lintLines(_dir.path(), {"ini/maps/map0.xml"}));
    EXPECT_NE(text.find("lane [main] has 1001 points, over the limit of 1000"), std::string::npos) << text;
    EXPECT_NE(text.find("the waves queue more than 10000 creeps (the limit per level) from waves/wave 10 on"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("towerplaces: 257 tower places, over the limit of 256"), std::string::npos) << text;
    EXPECT_NE(text.find("units: more than 1000 units, over the limit"), std::string::npos) << text;

    lint::PackageScope scope{lint::Package(_dir.path())};
    bw::LogCapture log;
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    EXPECT_EQ(level.creepsRoutes.at(0).main.size(), contentLimits::kMaxRoutePoints);
    // The x of a point is its index, so 999 at the back means that the surplus point was cut from
    // the end.
    EXPECT_EQ(level.creepsRoutes.at(0).main.back().position.x, 999.f) << "the first points are kept";
    EXPECT_EQ(level.towerPlaces.size(), contentLimits::kMaxTowerPlaces);
    EXPECT_EQ(level.units.size(), contentLimits::kMaxLevelUnits);
    const std::deque<WaveInfo>& waves = loadWaves(level);
    ASSERT_EQ(waves.size(), 11u) << "the wave stays, without creeps";
    size_t total = 0;
    for (const WaveInfo& wave : waves) total += wave.size();
    // Ten waves of 1000 and an empty one. The exact sum shows that the limit does not cost any of
    // the creeps that still fit.
    EXPECT_EQ(total, static_cast<size_t>(contentLimits::kMaxCreepsPerLevel));
    EXPECT_TRUE(waves.back().empty());
    EXPECT_TRUE(log.contains("more than [1000] points")) << joined(log.lines());
    // The [0] is what was left for wave 10 after ten full waves, not a limit set for that wave.
    EXPECT_TRUE(log.contains("wave 10: more than [0] creeps")) << joined(log.lines());
}

TEST_F(BrokenContent, TheBalanceDatabaseIsCheckedValueByValue) {
    // The whole list is compared, so the order counts and a further line would fail the test.
    // Values are numbered from 0. The bound depends on the field: velocity has to be above 0,
    // while armor only must not be below it.
    const std::vector<std::string> expected = {
        "ini/database.xml: creeps/health: value 1 [nan] is not a number",
        "ini/database.xml: creeps/armor: value 1 [-1] is below 0",
        "ini/database.xml: creeps/velocity: value 1 [0] is not above 0",
        "ini/database.xml: creeps/lifecost: value 1 [abc] is not a whole number",
        "ini/database.xml: bomb/count: value 0 [100] is above the limit of 16",
        "ini/database.xml: bomb/damage: value 0 [inf] is not a number",
    };
    EXPECT_EQ(lintLines(kPackage, {"ini/database.xml"}), expected);
}

TEST_F(BrokenContent, RefusedBalanceValuesLeaveTheDescriptionsOwn) {
    lint::PackageScope scope{lint::Package(kPackage)};
    bw::LogCapture log;
    DataBase base;
    // Refused values do not make the load fail; the database as a whole is still usable.
    ASSERT_TRUE(base.load("ini/database.xml"));
    // The walker's row has NaN health, velocity 0, negative armour, a lifecost of "abc":
    // had any been used the creep could not be killed or would never arrive.
    IntrusivePtr<Unit> walker = Unit::create("ini/units/", "walker.xml");
    ASSERT_TRUE(walker);
    walker->applyParamsFromBase(base);
    // 10, 100 and 0 are the values the walker has without the database. A refused value leaves its
    // field untouched instead of setting it to 0, which would be a dead creep or one that stands
    // still.
    EXPECT_EQ(walker->getCurrentHealth(), 10.f);
    EXPECT_EQ(walker->getMover().getDefaultVelocity(), 100.f);
    EXPECT_EQ(walker->getEffect().armor, 0.f);
    EXPECT_TRUE(log.contains("value [nan] of [creeps/health/1] is not a number, not used")) << joined(log.lines());
    EXPECT_TRUE(log.contains("value [0] of [creeps/velocity/1] is not above 0")) << joined(log.lines());

    // 100 bombs at once is over the limit; an infinite damage is no damage at all.
    EXPECT_FALSE(readBonusItemParams("bomb", base, 0).has_value());
    EXPECT_TRUE(log.contains("value [100] of [bomb/count/0] is above the limit of 16")) << joined(log.lines());
}

TEST_F(BrokenContent, BalanceRulesAcceptWhatTheGameShips) {
    // The rule follows from section and field: 0 is fine for creep_light and maxlevel but not for
    // health or fightdelay, and a bomb count of 16 is the last one accepted. The text must be a
    // number from end to end: "1..5" starts with a readable one and is still refused.
    struct Case {
        const char* section;
        const char* field;
        const char* text;
        const char* problem;  // "" when accepted
    } cases[] = {
        {"creeps", "health", "60", ""},      {"creeps", "health", "0", "is not above 0"},
        {"creeps", "health", "1..5", "is not a number"}, {"creeps", "velocity", "-inf", "is not a number"},
        {"creeps", "creep_light", "0", ""},  {"creeps", "creep_light", "1.5", "is not a whole number"},
        {"arrow", "fightdelay", "0", "is not above 0"}, {"arrow", "damage", "12.5", ""},
        {"bomb", "maxlevel", "0", ""},       {"bomb", "count", "16", ""},
        {"bomb", "cost10", "-5", "is below 0"}, {"bomb", "notes", "1e39", "is not a number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(balanceValueProblem(c.section, c.field, c.text), c.problem)
            << c.section << "/" << c.field << " " << c.text;
}

TEST_F(BrokenContent, UnitsMadeByEventsAreBounded) {
    EXPECT_EQ(lintLines(kPackage, {"ini/units/stuck.xml"}),
              (std::vector<std::string>{
                  "ini/units/stuck.xml: machine_unit/state_death: duration [inf] is not a number",
                  "ini/units/stuck.xml: effects/positive: damage [nan] is not a number",
                  "ini/units/stuck.xml: creep velocity [0] is not above 0: it never reaches the end of its route",
                  "ini/units/stuck.xml: createunit makes 20 units, over the limit of 16",
                  "ini/units/stuck.xml: wavegenerator: count [2000000000] is over the limit of 1000 creeps per wave",
              }));

    bw::LogCapture log;
    EventCreateUnit split;
    // Setting "units" again adds to the list. That makes 8 + 10 = 18 names, of which the first 16,
    // a to p, stay and q and r are dropped. A limit applied to each call alone would let all 18
    // through.
    split.setParam("units", "a,b,c,d,e,f,g,h");
    split.setParam("units", "i,j,k,l,m,n,o,p,q,r");
    EXPECT_EQ(split.getUnits().size(), contentLimits::kMaxUnitsPerEvent);
    EXPECT_EQ(split.getUnits().back(), "p");
    EXPECT_TRUE(log.contains("more than [16] units, [q] and the rest are dropped")) << joined(log.lines());

    pugi::xml_document doc;
    doc.load_string("<wave name=\"walker\" count=\"2000000000\" delay=\"1\" healthrate=\"1\"/>");
    EventWaveGenerator generator;
    // Read twice on purpose: the limit has to hold for the wave as a whole. If each element were
    // cut to 1000 by itself, the wave would have 2000 creeps.
    generator.loadXmlEntity("wave", doc.first_child());
    generator.loadXmlEntity("wave", doc.first_child());
    EXPECT_EQ(generator.getWave().size(), static_cast<size_t>(contentLimits::kMaxCreepsPerWave))
        << "two elements read into the one wave of the event";
}

TEST_F(BrokenContent, EveryBadScriptLineIsReported) {
    EXPECT_EQ(lintLines(kPackage, {"scripts/level10.txt"}),
              (std::vector<std::string>{
                  "scripts/level10.txt: script line 3: the time is not a number of seconds [soon wave]",
                  "scripts/level10.txt: script line 4: wrong number of arguments for build [5 build 0]",
              }));
}

}  // namespace
