// Static checks of unit descriptions.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "UnitTestSupport.h"
#include "lint/Checker.h"
#include "lint/TowerUnlocks.h"
#include "lint/UnitChecker.h"
#include "battle/UnitDescriptionCheck.h"

namespace {

// Feeds unit descriptions to the checks and compares the messages that come back. For single
// descriptions, unit() builds the XML and issuesOf() parses it and returns the messages for a
// given path, since some rules compare a description with its file name. Later tests run the
// checks over whole folders, both the game's assets and temporary packages written for the
// purpose, and also send the assets through the lint registry.
std::vector<std::string> issuesOf(const std::string& xml, const std::string& path = "ini/units/u.xml") {
    pugi::xml_document doc;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
    std::vector<std::string> messages;
    for (const UnitDescriptionIssue& found : checkUnitDescription(doc.document_element(), path))
        messages.push_back(found.message);
    return messages;
}

std::string unit(const std::string& attributes, const std::string& transitions, const std::string& start = "") {
    return "<unit " + attributes + "><machine_unit" + (start.empty() ? "" : " start_state=\"" + start + "\"") +
           "><transitions>" + transitions + "</transitions></machine_unit></unit>";
}

TEST(UnitLint, SoundMachinesPass) {
    // At the default path no name or level is needed: those are compared with the file name for
    // the tower files under ini/units/towers.
    EXPECT_EQ(issuesOf(unit("unittype=\"tower\"", kTowerTransitions)), std::vector<std::string>{});
    EXPECT_EQ(issuesOf(unit("unittype=\"creep\"", kCreepTransitions)), std::vector<std::string>{});
    // A projectile flies in readyfire and ends itself with "die".
    EXPECT_EQ(issuesOf(unit("unittype=\"bullet\"",
                            "<readyfire die=\"death\"/><death stop=\"stop\"/><stop die=\"death\"/>", "readyfire")),
              std::vector<std::string>{});
}

struct LintCase {
    const char* what;
    std::string xml;
    std::string path;
    const char* expected;
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const LintCase& c, std::ostream* out) { *out << c.what; }

class UnitLintFinds : public ::testing::TestWithParam<LintCase> {};

TEST_P(UnitLintFinds, TheFault) {
    const LintCase& c = GetParam();
    const std::vector<std::string> found = issuesOf(c.xml, c.path);
    // Exactly one message: a second would mean that the case breaks another rule too. ASSERT ends
    // the test here, so found[0] exists below, while the failure text has to allow for an empty
    // list.
    ASSERT_EQ(found.size(), 1u) << c.what << ": " << (found.empty() ? "" : found[0]);
    EXPECT_NE(found[0].find(c.expected), std::string::npos) << found[0];
}

// Each case holds one fault. In the relaxation case, sleep can reach death by way of relaxation,
// yet stop then die leaves it in sleep, and that is the fault. The tower cases take the name arrow
// and the level 2 from arrow2.xml and get one attribute wrong at a time. The unknown event is
// added to sound transitions, so jump is the one thing left to report.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, UnitLintFinds,
    ::testing::Values(
        LintCase{"no transitions", unit("", ""), "ini/units/a.xml", "state [sleep] can never reach death"},
        LintCase{"a state with no way to death",
                 unit("", "<sleep move=\"move\"/><sleep die=\"death\"/><death stop=\"stop\"/><stop die=\"death\"/>"),
                 "ini/units/a.xml", "state [move] can never reach death"},
        LintCase{"death reached only through other events",
                 unit("", "<sleep relax=\"relaxation\"/><relaxation sleep=\"sleep\"/><relaxation die=\"death\"/>"
                          "<death stop=\"stop\"/><stop die=\"death\"/>"),
                 "ini/units/a.xml", "state [sleep] does not enter death on stop then die"},
        LintCase{"death cannot be left", unit("", "<sleep die=\"death\"/>"), "ini/units/a.xml",
                 "state [death] cannot be left on stop"},
        LintCase{"unknown names", unit("", std::string(kCreepTransitions) + "<sleep jump=\"move\"/>"),
                 "ini/units/a.xml", "no event [jump]"},
        LintCase{"tower name", unit("name=\"bow\" unittype=\"tower\" level=\"2\"", kTowerTransitions),
                 "ini/units/towers/arrow2.xml", "tower name [bow] does not match its file [arrow]"},
        LintCase{"tower level", unit("name=\"arrow\" unittype=\"tower\" level=\"1\"", kTowerTransitions),
                 "ini/units/towers/arrow2.xml", "tower level [1] does not match its file [2]"},
        LintCase{"tower type", unit("name=\"arrow\" unittype=\"creep\" level=\"2\"", kTowerTransitions),
                 "ini/units/towers/arrow2.xml", "unit type [creep]"},
        LintCase{"targeting projectile",
                 unit("unittype=\"bullet\" maxtargets=\"1\"",
                      "<readyfire die=\"death\"/><death stop=\"stop\"/><stop die=\"death\"/>", "readyfire"),
                 "ini/units/ball.xml", "projectile takes targets [maxtargets=1]"},
        LintCase{"hit effect without a type", unit("unittype=\"tower\" effect_on_shoot=\"hit_arrow\"", kTowerTransitions),
                 "ini/units/a.xml", "effect_on_shoot [hit_arrow] has no known effect type"},
        LintCase{"skill effect of an unknown type",
                 "<unit unittype=\"creep\"><medic effect_description=\"type:glow\"/><machine_unit><transitions>" +
                     std::string(kCreepTransitions) + "</transitions></machine_unit></unit>",
                 "ini/units/a.xml", "effect_description [type:glow] has no known effect type"}));

TEST(UnitLint, ThePackagePasses) {
    std::vector<std::string> found;
    for (const UnitDescriptionIssue& issue : checkUnitDescriptions(BW_ASSETS_DIR))
        found.push_back(issue.file + ": " + issue.message);
    EXPECT_EQ(found, std::vector<std::string>{});
}

TEST(UnitLint, ThePackagesUnitsBuildThroughTheGamesLoaderWithoutProblems) {
    TempDir save;
    auto& files = bw::FileUtils::instance();
    const std::string writable = files.getWritablePath();
    // User data goes to a temporary folder while the loader runs. Code between here and the
    // restore must not leave the test early, for example through ASSERT, or later tests would keep
    // the temporary path.
    files.setWritablePath(save.path());
    __userdata::reset();
    lint::CheckerRegistry registry;
    registry.add(std::make_unique<lint::UnitChecker>());
    lint::Package package(BW_ASSETS_DIR);
    // The frames the descriptions name come from the atlas the build packs from the art.
    package.atlases.emplace_back(std::string(BW_GENERATED_DIR) + "/images/images.plist", "images");
    lint::Report report;
    const lint::Summary summary = lint::checkPackage(registry, package, {}, report);
    files.setWritablePath(writable);
    // Reset again, now that the path is back, so that user data from this run does not reach later
    // tests.
    __userdata::reset();
    std::vector<std::string> found;
    for (const lint::Problem& problem : report.problems()) found.push_back(lint::Report::format(problem));
    EXPECT_EQ(found, std::vector<std::string>{});
    // A run that found no files would report no problems either, so the number checked needs a
    // lower bound. Added units do not break it.
    EXPECT_GE(summary.checked, 21u);  // 15 tower levels, 5 creeps, the tower catalogue
}

TEST(UnitLint, MissingTowerLevelsAndUnreadableFilesAreReported) {
    TempDir dir;
    // Two costs mean two levels, so both bow1.xml and bow2.xml are expected, and just the first is
    // written.
    dir.write("ini/towers.xml", "<towers><tower name=\"bow\"><cost value=\"10,20\"/></tower></towers>");
    dir.write("ini/units/towers/bow1.xml",
              unit("name=\"bow\" unittype=\"tower\" level=\"1\"", kTowerTransitions));
    dir.write("ini/units/broken.xml", "<unit");
    std::vector<std::string> found;
    for (const UnitDescriptionIssue& issue : checkUnitDescriptions(dir.path()))
        found.push_back(issue.file + ": " + issue.message);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("ini/units/broken.xml: cannot be read"), std::string::npos) << found[0];
    EXPECT_EQ(found[1], "ini/towers.xml: tower [bow] has no description [ini/units/towers/bow2.xml]");
}

TEST(UnitLint, ATowerKindNoLevelLetsThePlayerBuildIsReported) {
    TempDir dir;
    // "bow" from the start; "ray" after more levels than there are; "gun" unlocked on
    // level 1 but excluded there and after in both modes; "axe" excluded in hard mode only.
    dir.write("ini/towers.xml", R"(<towers>
        <tower name="bow"><minlevel value="0"/></tower>
        <tower name="ray"><minlevel value="3"/></tower>
        <tower name="gun"><minlevel value="1"/></tower>
        <tower name="axe"><minlevel value="2"/></tower>
    </towers>)");
    dir.write("ini/levels.xml", R"(<levels><level index="0"/><level index="1"/><level index="2"/></levels>)");
    dir.write("ini/maps/map0.xml", R"(<level><normal exclude="ray,gun"/></level>)");
    dir.write("ini/maps/map1.xml", R"(<level><normal exclude="gun"/><hard exclude="gun,bow"/></level>)");
    // This map has no normal element, so the exclude on the level itself is what bars gun in
    // normal mode. axe stays allowed there, and one mode is enough to pass.
    dir.write("ini/maps/map2.xml", R"(<level exclude="gun"><hard exclude="gun,axe"/></level>)");
    lint::Report report;
    {
        lint::PackageScope scope{lint::Package(dir.path())};
        lint::checkTowerUnlocks("ini/towers.xml", report);
    }
    std::vector<std::string> found;
    for (const lint::Problem& problem : report.problems()) found.push_back(lint::Report::format(problem));
    // Level indexes run from 0 to 2, so minlevel 3 is past the last one. The exact list also shows
    // that bow and axe are not reported.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "ini/towers.xml: tower/ray: no level unlocks this tower (minlevel 3, 3 level(s))",
                         "ini/towers.xml: tower/gun: no level unlocks this tower (minlevel 1, 3 level(s))"}));
}

}  // namespace
