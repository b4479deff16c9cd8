#pragma once
// The catalogue of levels: star awards, hard-mode star counts and the starting values of
// each level file, read from "ini/levels.xml" and the level files themselves; it pays the
// rewards of a finished level.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "battle/GameMode.h"
#include "core/Singlton.h"

class LevelParams : public Singlton<LevelParams> {
public:
    struct Level {
        std::vector<unsigned> goldAwards{1, 1, 1};  // for 1, 2 and 3 stars in normal mode
        int fuel = 0;
        int waveCount = 0, lives = 0, startScore = 0;
        std::string exclude;
        int maxStarsHard = 0;  // what a hard win is worth in stars
        int goldAwardHard = 0;
        int fuelHard = 0;
        int waveCountHard = 0, livesHard = 0, startScoreHard = 0;
        std::string excludeHard;  // text shown for hard mode
    };

    static constexpr const char* kRealGoldPath = "ini/realgold.xml";
    static constexpr const char* kLevelsPath = "ini/levels.xml";

    // Reads both files and grants the starting gold once per save.
    void onCreate();
    // Empties the catalogue and runs onCreate() again (tests, content reload).
    void reset();

    // Level indices in ascending order.
    void fetch(std::list<unsigned>& levels) const;
    const Level* level(unsigned index) const;
    int defaultGold() const { return _defaultGold; }

    // 0 for an unknown level, 0 stars or a star count outside 1..3 in normal mode;
    // otherwise twice the table value.
    unsigned getAwardGold(int level, int stars, bool hard) const;
    // Normal mode 3, hard mode the level's "starshard"; 0 for an unknown level.
    int getMaxStars(int level, bool hard) const;
    // These answer 0 (or "") with a log line for an unknown level.
    int getFuel(int level, bool hard) const;
    // The shipped levels cost no fuel; a content tool or a test prices one. Unknown
    // levels are left alone.
    void setFuel(int level, bool hard, int fuel);
    int getWaveCount(int level, bool hard) const;
    int getLives(int level, bool hard) const;
    int getStartGear(int level, bool hard) const;
    std::string getExclude(int level, bool hard) const;

    // Pays the level's fuel.
    void onLevelStarted(int level, GameMode mode);
    // After every finished battle, won or lost: the gold award, then the stars not yet
    // counted for this level.
    void onLevelFinished(int level, int stars, GameMode mode);

private:
    friend class Singlton<LevelParams>;
    LevelParams() = default;

    void loadRealGold(const std::string& path);
    void loadLevels(const std::string& path);
    void scanLevelFile(unsigned index, Level& level);
    const Level* known(int level, const char* what) const;

    std::map<unsigned, Level> _levels;
    int _defaultGold = 0;
};
