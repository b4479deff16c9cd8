// Static checks of level files, on planted problems and on the shipped levels.
#include <gtest/gtest.h>

#include "lint/Checker.h"
#include "battle/LevelFileCheck.h"
#include "engine/Log.h"

namespace {

// Runs the built-in checkers over a package folder and hands back the problems as formatted lines,
// which the tests compare with a full expected list. Registry, report and package are new on each
// call, so nothing carries over from one test to the next, and log output is captured meanwhile.
// The extra atlas has to be added before checkPackage runs, or the checkers would not know its
// frames. The fixture tests name one level file each, the shipped package is checked with no file
// named.
std::vector<std::string> check(const std::string& root, const std::vector<std::string>& files,
                               bool builtArt = false) {
    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    lint::Report report;
    bw::LogCapture quiet;
    lint::Package package(root);
    // The shipped descriptions name the frames of the atlas the build packs from the art.
    if (builtArt) package.atlases.emplace_back(std::string(BW_GENERATED_DIR) + "/images/images.plist", "images");
    lint::checkPackage(registry, package, files, report);
    std::vector<std::string> lines;
    for (const auto& p : report.problems()) lines.push_back(lint::Report::format(p));
    return lines;
}

const std::string kFixture = std::string(BW_TEST_FIXTURES) + "/levellint";

TEST(LevelLint, EveryPlantedProblemIsReportedOnce) {
    const std::string f = "ini/maps/map0.xml: ";
    const std::vector<std::string> expected = {
        f + "routes/route[1]: route [0]: lane [right] has no points",
        f + "routes/route[3]: duplicate route index [2], the route is ignored",
        f + "routes: routes are not numbered from 0 without gaps [0,2]: waves name routes by position, level units "
            "by number",
        f + "towerplaces: tower place [1] overlaps place [0]: the battle screen drops it",
        f + "towerplaces: no tower place is active: nothing can be built before digging",
        f + "normal: star1 [0] below 1: a lost level would earn a star",
        f + "normal: star thresholds do not rise [0,12,12]",
        f + "waves: defaultdelayonewave not set",
        f + "waves/wave 0: healthrate not set for creep [walker]: it would have no health",
        f + "waves/wave 1: no route of layer [sky] for creep [flyer]",
        f + "waves/wave 1: creep [nosuch] cannot be built",
        f + "waves/wave 1: creep 2 has no name",
        f + "units: unit [ghost] cannot be built",
        f + "units: unit [ghost] names no route [5]",
    };
    // The order of the reports is not part of the check, so both lists are sorted. They stay
    // vectors rather than sets: a problem reported twice, or one too many, makes them differ.
    std::vector<std::string> found = check(kFixture, {"ini/maps/map0.xml"});
    std::sort(found.begin(), found.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}

TEST(LevelLint, ASoundLevelPassesInBothModes) {
    // Comparing with an empty vector instead of testing empty() lets a failure print the problems
    // that were found.
    EXPECT_EQ(check(kFixture, {"ini/maps/map1.xml"}), std::vector<std::string>{});
}

TEST(LevelLint, TheShippedPackagePasses) {
    EXPECT_EQ(check(BW_ASSETS_DIR, {}, true), std::vector<std::string>{});
}

}  // namespace
