// The sweep's table: runs gathered per level and mode, lost runs counted as 0 stars,
// lines that are not runs skipped and named.
#include <gtest/gtest.h>

#include <sstream>

#include "battle/sim/Sweep.h"

TEST(SweepReport, GathersRunsPerLevelAndModeAndSkipsBrokenLines) {
    std::istringstream lines(
        R"({"seed":1,"levels":[{"level":0,"mode":"normal","result":"won","stars":3,"lives":20},)"
        R"({"level":0,"mode":"hard","result":"lost","stars":2,"lives":-1}],"analytics":{"level_failed":1}})"
        "\n"
        "not json at all\n"
        R"({"seed":2,"levels":[{"level":0,"mode":"normal","result":"won","stars":1,"lives":4}],)"
        R"("analytics":{"level_failed":2,"level_complite":1}})"
        "\n");
    std::string problems;
    const std::string table = sweepReport(lines, problems);
    EXPECT_NE(table.find("seeds 2"), std::string::npos) << table;
    // Normal: two runs, both won, stars 3 and 1 (avg 2), lives 20 and 4 (avg 12, fewest 4).
    EXPECT_NE(table.find("    0  normal     2  100.0       2.00  0/1/0/1                12.00       4"), std::string::npos)
        << table;
    // Hard: lost, so 0 stars whatever the line says, and lives never below 0.
    EXPECT_NE(table.find("    0  hard       1    0.0       0.00  1/0/0/0                 0.00       0"), std::string::npos)
        << table;
    EXPECT_LT(table.find("normal"), table.find("hard"));
    EXPECT_NE(table.find("level_failed 3"), std::string::npos);
    EXPECT_NE(table.find("level_complite 1"), std::string::npos);
    EXPECT_NE(problems.find("line 2 is not a run [not json at all]"), std::string::npos) << problems;
}
