// The wave schedule: the three wave forms, announcing, starting, emitting at 0.5 s
// frames, dev waves, the early-start bonus and a battle restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "battle/GameParams.h"
#include "battle/LevelLoader.h"
#include "battle/WaveAnnouncement.h"
#include "engine/Log.h"

namespace {

struct Emitted {
    float time;
    std::string name;
    RouteSubType lane;
    int routeIndex;
    unsigned cost;
    float rate;
};

// Plays the board's part: pauses on every announcement and records what it is told.
class RecordingBoard : public WaveGenerator::Delegate {
public:
    void onPredelayWave(const WaveInfo& wave, float delay) override {
        announced.push_back(wave.index);
        predelays.push_back(delay);
        WaveGenerator::shared().pause();
    }
    void onStartWave(const WaveInfo& wave) override { started.push_back(wave.index); }
    void onFinishWave() override { ++finishedWaves; }
    void onFinishWaves() override { ++finishedAll; }
    void createCreep(const std::string& name, RouteSubType lane, int routeIndex, unsigned cost, float rate) override {
        creeps.push_back({now, name, lane, routeIndex, cost, rate});
    }

    float now = 0;
    std::vector<int> announced, started;
    std::vector<float> predelays;
    int finishedWaves = 0, finishedAll = 0;
    std::vector<Emitted> creeps;
};

class Waves : public BoardFixture {
protected:
    WaveGenerator& generator() { return WaveGenerator::shared(); }

    // Loads a list given inline, starts it and takes the announcement of the first wave.
    void loadInline(const char* xml) {
        ASSERT_TRUE(doc.load_string(xml));
        session = generator().beginSession(&board);
        generator().load(doc.document_element());
        generator().start();
    }
    void frame(float dt = 0.5f) {
        board.now += dt;
        generator().update(dt);
    }
    // Announces the next wave, starts it as the player would, and rewinds the clock so
    // that board.now counts from the wave's start.
    void startNextWave() {
        frame();
        generator().resume();
        frame();
        board.now = 0;
    }
    void runFor(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.5f) frame();
    }
    std::vector<float> times() const {
        std::vector<float> out;
        for (const auto& c : board.creeps) out.push_back(c.time);
        return out;
    }

    pugi::xml_document doc;
    RecordingBoard board;
    unsigned session = 0;
};

TEST_F(Waves, ListFormDelaysAtHalfSecondFrames) {
    loadInline(R"(<waves><wave name="a"><c delay="2"/><c delay="1"/><c delay="1"/></wave></waves>)");
    startNextWave();
    runFor(5);
    EXPECT_EQ(times(), (std::vector<float>{2, 3, 4}));
}

TEST_F(Waves, OvershootOfAFrameShortensTheNextWait) {
    loadInline(R"(<waves><wave name="a"><c delay="0.7"/><c delay="1"/><c delay="1"/></wave></waves>)");
    startNextWave();
    runFor(4);
    // 0.7 is reached at 1.0 (0.3 late); the next waits are 1 s from 0.7: at 1.7 -> 2.0, 2.7 -> 3.0.
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(Waves, CountFormEmitsAtFixedIntervals) {
    loadInline(R"(<waves><wave name="c" count="3" delay="4" score="5.9" healthrate="2"
                                routeindex="1" routesubtype="right"/></waves>)");
    generator().setRate(1.5f);
    startNextWave();
    runFor(10);
    ASSERT_EQ(board.creeps.size(), 3u);
    // The first on the first frame, 0.5 s late; the lateness is carried, so 4 and 8 keep their beat.
    EXPECT_EQ(times(), (std::vector<float>{0.5f, 4.0f, 8.0f}));
    for (const auto& c : board.creeps) {
        EXPECT_EQ(c.name, "c");
        EXPECT_EQ(c.lane, RouteSubType::right);
        EXPECT_EQ(c.routeIndex, 1);
        EXPECT_EQ(c.cost, 5u);            // truncated
        EXPECT_FLOAT_EQ(c.rate, 3.0f);    // health rate times the level's rate
    }
}

TEST_F(Waves, ListFormTakesTheWavesValueForMissingOrZeroOnes) {
    loadInline(R"(<waves><wave name="w" healthrate="2" score="7" delay="1" routesubtype="left" routeindex="2">
        <c delay="2"/>
        <c name="x" score="9" healthrate="3" routesubtype="right" routeindex="0" delay="0"/>
        <c routeindex="1"/>
    </wave></waves>)");
    const WaveInfo& wave = generator().waves().front();
    ASSERT_EQ(wave.size(), 3u);
    EXPECT_EQ(wave.names, (std::deque<std::string>{"w", "x", "w"}));
    EXPECT_EQ(wave.delays, (std::deque<float>{2, 1, 1}));
    EXPECT_EQ(wave.scores, (std::deque<unsigned>{7, 9, 7}));
    EXPECT_EQ(wave.healthRates, (std::deque<float>{2, 3, 2}));
    EXPECT_EQ(wave.subtypes, (std::deque<RouteSubType>{RouteSubType::left, RouteSubType::right, RouteSubType::left}));
    // Zero counts as missing for the route too: route 0 cannot be asked for against a wave's 2.
    EXPECT_EQ(wave.routeIndexes, (std::deque<int>{2, 2, 1}));
}

TEST_F(Waves, TemplateFormRepeatsWithThePauseBetween) {
    loadInline(R"(<waves><wave template="ini/waves/pair.xml" count="2" delay="5" routeindex="3"/></waves>)");
    const WaveInfo& wave = generator().waves().front();
    EXPECT_EQ(wave.names, (std::deque<std::string>{"creep_light", "creep_fast", "creep_light", "creep_fast"}));
    // The second pass starts 5 s later than its own first delay.
    EXPECT_EQ(wave.delays, (std::deque<float>{1, 2, 6, 2}));
    EXPECT_EQ(wave.scores, (std::deque<unsigned>{3, 4, 3, 4}));
    EXPECT_EQ(wave.healthRates, (std::deque<float>{1, 0.5f, 1, 0.5f}));
    EXPECT_EQ(wave.routeIndexes, (std::deque<int>{3, 3, 3, 3}));
    EXPECT_EQ(wave.subtypes.front(), RouteSubType::left);
    EXPECT_EQ(wave.subtypes[1], RouteSubType::random);
    startNextWave();
    runFor(12);
    EXPECT_EQ(times(), (std::vector<float>{1, 3, 9, 11}));
}

TEST_F(Waves, TemplateOverlayReplacesNonZeroValues) {
    loadInline(R"(<waves><wave template="ini/waves/pair.xml" name="boss" healthrate="4" score="12.5"/></waves>)");
    const WaveInfo& wave = generator().waves().front();
    ASSERT_EQ(wave.size(), 2u);  // count 0 is raised to one pass
    EXPECT_EQ(wave.names, (std::deque<std::string>{"boss", "boss"}));
    EXPECT_EQ(wave.healthRates, (std::deque<float>{4, 4}));
    EXPECT_EQ(wave.scores, (std::deque<unsigned>{12, 12}));
    EXPECT_EQ(wave.delays, (std::deque<float>{1, 2}));
}

TEST_F(Waves, AnUnreadableTemplateGivesAWaveWithoutCreeps) {
    bw::LogCapture log;
    loadInline(R"(<waves><wave template="ini/waves/missing.xml" count="2"/><wave name="b" count="1"/></waves>)");
    EXPECT_TRUE(log.contains("[ini/waves/missing.xml]"));
    ASSERT_EQ(generator().waves().size(), 2u);
    EXPECT_TRUE(generator().waves().front().empty());
    // The empty wave starts, finishes on the next frame and the next one is announced.
    startNextWave();
    frame();
    EXPECT_EQ(board.finishedWaves, 1);
    EXPECT_EQ(board.announced, (std::vector<int>{0, 1}));
}

TEST_F(Waves, NegativeScoresAndCountsAreDataErrors) {
    bw::LogCapture log;
    loadInline(R"(<waves>
        <wave name="a" count="2" score="-3"/>
        <wave name="b" count="-4"/>
        <wave name="c" score="4"><x score="-2"/></wave>
    </waves>)");
    const auto& waves = generator().waves();
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(waves[0].scores, (std::deque<unsigned>{0, 0}));  // not 4294967293
    EXPECT_TRUE(waves[1].empty());
    EXPECT_TRUE(log.contains("negative creep count [-4]"));
    EXPECT_EQ(waves[2].scores, (std::deque<unsigned>{0}));
}

TEST_F(Waves, DevWavesAreSkippedAndGetNoIndex) {
    loadInline(R"(<waves defaultdelayonewave="9">
        <note/>
        <wave name="a" count="1"/>
        <wave dev="yes" name="dev" count="5"/>
        <other name="b" count="1"/>
    </waves>)");
    const auto& waves = generator().waves();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0].names.front(), "a");
    EXPECT_EQ(waves[1].names.front(), "b");  // any element after the first "wave" counts
    EXPECT_EQ(waves[1].index, 1);
    EXPECT_EQ(generator().getWavesCount(), 2u);
    EXPECT_FLOAT_EQ(generator().getDefaultDelay(), 9.f);
}

TEST_F(Waves, OnlyDevWavesMeansNoWavesAndNoEnd) {
    const LevelData level = LevelLoader::load(6, GameMode::normal);
    LevelLoader::loadLevelWaves(level, &board);
    generator().start();
    EXPECT_EQ(generator().getWavesCount(), 0u);
    for (int i = 0; i < 20; ++i) {
        frame();
        generator().resume();
    }
    EXPECT_TRUE(board.announced.empty());
    EXPECT_EQ(board.finishedAll, 0);
}

TEST_F(Waves, AnnouncementsPausesAndTheWholeCycle) {
    loadInline(R"(<waves defaultdelayonewave="25">
        <wave name="a" count="1"/><wave name="b" count="2" delay="1"/></waves>)");
    std::vector<std::pair<unsigned, unsigned>> heard;
    generator().observer().add(1, [&](unsigned index, unsigned count) { heard.emplace_back(index, count); });

    frame();
    EXPECT_EQ(board.announced, (std::vector<int>{0}));
    EXPECT_EQ(board.predelays, (std::vector<float>{0}));  // the first wave has no pre-delay
    EXPECT_FALSE(generator().isRunning());
    for (int i = 0; i < 10; ++i) frame();  // paused: nothing happens
    EXPECT_TRUE(board.started.empty());

    generator().resume();
    frame();
    EXPECT_EQ(board.started, (std::vector<int>{0}));
    EXPECT_EQ(generator().getWaveIndex(), 1u);
    frame();  // emits "a"
    frame();  // finishes wave 0 and announces wave 1 on the same frame
    EXPECT_EQ(board.finishedWaves, 1);
    EXPECT_EQ(board.announced, (std::vector<int>{0, 1}));
    EXPECT_EQ(board.predelays, (std::vector<float>{0, 25}));

    generator().resume();
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(board.creeps.size(), 3u);
    EXPECT_EQ(board.finishedWaves, 2);
    EXPECT_EQ(board.finishedAll, 1);
    EXPECT_EQ(generator().getWaveIndex(), 2u);
    EXPECT_EQ(heard, (std::vector<std::pair<unsigned, unsigned>>{{1, 2}, {2, 2}}));
    generator().observer().remove(1);
}

TEST_F(Waves, EarlyStartBonusTable) {
    struct Case {
        float elapsed, delay;
        int bonus;
    } cases[] = {
        {0.0f, 25, 60},  {0.01f, 25, 59},  // at once: almost everything
        {12.5f, 25, 30}, {24.9f, 25, 0},   {25, 25, 0}, {40, 25, 0},  // waited it out
        {-3, 25, 60},                       // a clock before the icon counts as 0
        {5, 0, 0},       {5, 0.001f, 0},    // the first wave never pays
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveGenerator::earlyStartBonus(60, c.elapsed, c.delay), c.bonus) << c.elapsed << " / " << c.delay;
    EXPECT_EQ(GameParams::load().maxScoreForStartWave, 60);
}

TEST_F(Waves, MissingGameParamsGiveNoBonus) {
    bw::LogCapture log;
    EXPECT_EQ(GameParams::load("ini/nosuch.xml").maxScoreForStartWave, 0);
    EXPECT_TRUE(log.contains("[ini/nosuch.xml]"));
}

TEST_F(Waves, RestartLoadsTheNewBoardBeforeTheOldOneIsCleared) {
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    RecordingBoard oldBoard, newBoard;
    const unsigned oldSession = LevelLoader::loadLevelWaves(level, &oldBoard);
    generator().start();
    frame();
    generator().resume();
    frame();  // the old battle is under way

    // The new battle loads while the old layer still exists...
    const unsigned newSession = LevelLoader::loadLevelWaves(level, &newBoard);
    generator().start();
    EXPECT_EQ(generator().getWavesCount(), 3u);  // not doubled
    // ...and the old layer's late clean-up must not wipe the new waves.
    EXPECT_FALSE(generator().endSession(oldSession));
    EXPECT_EQ(generator().waves().size(), 3u);
    EXPECT_EQ(generator().delegate(), &newBoard);

    generator().update(0.5f);
    EXPECT_EQ(newBoard.announced, (std::vector<int>{0}));
    EXPECT_EQ(oldBoard.announced, (std::vector<int>{0}));  // nothing more for the old board

    EXPECT_TRUE(generator().endSession(newSession));
    EXPECT_TRUE(generator().waves().empty());
    EXPECT_EQ(generator().delegate(), nullptr);
}

TEST_F(Waves, ClearResetsTheScheduleAndTellsTheListeners) {
    loadInline(R"(<waves defaultdelayonewave="4"><wave name="a" count="1"/></waves>)");
    generator().setRate(3);
    std::vector<std::pair<unsigned, unsigned>> heard;
    generator().observer().add(1, [&](unsigned index, unsigned count) { heard.emplace_back(index, count); });
    generator().clear();
    EXPECT_EQ(heard, (std::vector<std::pair<unsigned, unsigned>>{{0, 0}}));
    EXPECT_TRUE(generator().waves().empty());
    EXPECT_FLOAT_EQ(generator().getRate(), 1.f);
    EXPECT_FLOAT_EQ(generator().getDefaultDelay(), 0.f);
    EXPECT_EQ(generator().getWavesCount(), 0u);
    generator().observer().remove(1);
}

// A board that ends the battle from inside a callback (a lost level, a restart).
class ClearingBoard : public RecordingBoard {
public:
    void createCreep(const std::string& name, RouteSubType lane, int routeIndex, unsigned cost, float rate) override {
        RecordingBoard::createCreep(name, lane, routeIndex, cost, rate);
        WaveGenerator::shared().clear();
    }
};

TEST_F(Waves, ClearingFromACallbackIsSafe) {
    ASSERT_TRUE(doc.load_string(R"(<waves><wave name="a" count="3" delay="1"/></waves>)"));
    ClearingBoard clearing;
    generator().beginSession(&clearing);
    generator().load(doc.document_element());
    generator().start();
    generator().update(0.5f);
    generator().resume();
    for (int i = 0; i < 6; ++i) generator().update(0.5f);
    EXPECT_EQ(clearing.creeps.size(), 1u);
    EXPECT_TRUE(generator().waves().empty());
}

TEST_F(Waves, LevelWavesTakeTheLevelRate) {
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    generator().setRate(9);
    LevelLoader::loadLevelWaves(level, &board);
    EXPECT_FLOAT_EQ(generator().getRate(), 1.5f);  // no passed levels: factor 1
    ASSERT_EQ(generator().waves().size(), 3u);
    EXPECT_EQ(generator().waves()[2].size(), 4u);  // the template twice
}

TEST(WaveAnnouncementTable, MarkersIconsAndTheIconFallback) {
    auto route = [](UnitLayer type) {
        TripleRoute r;
        r.type = type;
        r.main = {RoutePoint(0, 0), RoutePoint(10, 0)};
        return r;
    };
    const std::vector<TripleRoute> routes = {route(UnitLayer::earth), route(UnitLayer::sky), route(UnitLayer::earth)};
    auto wave = [](int index, UnitLayer type, int firstRoute) {
        WaveInfo w;
        w.index = index;
        w.type = type;
        w.append("x", 0, 0, RouteSubType::main, firstRoute, 1);
        return w;
    };
    struct Case {
        const char* what;
        WaveInfo wave;
        UnitLayer creepLayer;
        bool first;
        std::vector<size_t> markers, icons;
    } cases[] = {
        {"earth wave on route 2", wave(0, UnitLayer::earth, 2), UnitLayer::earth, true, {0, 2}, {2}},
        {"flyer on the sky route", wave(3, UnitLayer::sky, 1), UnitLayer::sky, false, {1}, {1}},
        // Index 7 names no route: the icon goes where the creep will walk (7 mod 2 -> 2).
        {"index out of range", wave(1, UnitLayer::earth, 7), UnitLayer::earth, false, {0, 2}, {2}},
        // Route 0 is earth but the creep flies: the only sky route.
        {"layer mismatch", wave(1, UnitLayer::earth, 0), UnitLayer::sky, false, {0, 2}, {1}},
        {"no route for the layer", wave(1, UnitLayer::sea, 0), UnitLayer::sea, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WaveAnnouncement a = announceWave(routes, c.wave, c.creepLayer);
        EXPECT_EQ(a.firstWave, c.first);
        EXPECT_EQ(a.markerRoutes, c.markers);
        EXPECT_EQ(a.iconRoutes, c.icons);
    }
    EXPECT_TRUE(announceWave(routes, WaveInfo{}, UnitLayer::earth).iconRoutes.empty());
}

TEST(WaveReplays, EveryWaveOfTheSecondHalfCounts) {
    int counted = 0;
    for (int wave = 0; wave < 10; ++wave) counted += isReplayWave(wave, 10) ? 1 : 0;
    EXPECT_EQ(counted, 5);
    EXPECT_FALSE(isReplayWave(4, 10));
    EXPECT_TRUE(isReplayWave(5, 10));
    EXPECT_TRUE(isReplayWave(0, 1));  // 1 / 2 = 0
    EXPECT_TRUE(isReplayWave(1, 3));
}

}  // namespace
