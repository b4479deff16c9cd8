// The content checker over a small package with planted problems: each one is reported
// once, on its own line, and nothing else is.
#include "SceneTestSupport.h"
#include "lint/Checker.h"
#include "lint/DecorationChecker.h"
#include "scenes/CallbackContracts.h"

namespace {

using LintTest = SceneTest;

std::string packageRoot() { return std::string(BW_TEST_FIXTURES) + "/scenes/lintpkg"; }

// Every built-in check over a fixture package (the named files, or all of them).
lint::Summary checkFixture(const std::string& folder, const std::vector<std::string>& files, lint::Report& report) {
    // The registry is local to each call, so a checker that one test adds, such as Notes further
    // down, cannot claim files in another test.
    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    lint::Package package(std::string(BW_TEST_FIXTURES) + "/scenes/" + folder);
    // Has to be alive while checkPackage runs, so it is declared before the return statement and
    // ends only after the summary has been made.
    bw::LogCapture quiet;
    return lint::checkPackage(registry, package, files, report);
}

// Flattens each problem to its printed line. Comparing these vectors checks file, path, wording
// and order in one go, so a missing, extra or swapped problem fails the test.
std::vector<std::string> lines(const lint::Report& report) {
    std::vector<std::string> out;
    for (const auto& p : report.problems()) out.push_back(lint::Report::format(p));
    return out;
}

TEST_F(LintTest, ReportsExactlyThePlantedProblems) {
    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    lint::Package package(packageRoot());
    lint::Report report;
    bw::LogCapture quiet;
    const lint::Summary summary = lint::checkPackage(registry, package, {}, report);

    // Shared prefix of the problems in broken.xml. The cycle through the loop templates is filed
    // under loop_b.xml, yet it stands between node[5] and node[7]: the expected order is the order
    // of reporting, not a grouping by file.
    const std::string b = "ini/screens/broken.xml: /screen/";
    const std::vector<std::string> expected = {
        b + "children/node[1]: unknown type [sprit]",
        b + "children/node[2]: unknown property [postion]",
        b + "children/node[3]: unparsable action [Sequence[FadeIn[0.3],MoveBy[1,2]]]: MoveBy lacks argument 3",
        b + "children/node[4]: missing template [ini/templates/nosuch.xml]",
        b + "children/node[5]: missing image [images/missing.png]",
        "ini/templates/loop_b.xml: /b: template cycle [ini/templates/loop_a.xml -> ini/templates/loop_b.xml -> "
        "ini/templates/loop_a.xml]",
        b + "children/node[7]: undefined macro [sound_nosuch] in sound",
        b + "events/list/nosuchevent: unknown event type [nosuchevent]",
        "ini/screens/damaged.xml: damaged description: Start-end tags mismatch at offset 73",
    };
    EXPECT_EQ(lines(report), expected);
    EXPECT_EQ(summary.checked, 6u) << "three screens, three templates";
    EXPECT_EQ(summary.skipped, 2u) << "the sounds list and the notes are no descriptions";
    // Counts files, not problems: the nine lines above come from broken.xml (seven), loop_b.xml
    // (one) and damaged.xml (one).
    EXPECT_EQ(summary.withProblems, 3u);
}

// A callback name is judged against what the description's owner offers: the names booked
// for a description a class loads into itself, else what its root's type answers (with
// the names of an owner booked around the build on top); a template's own callbacks
// where it is used.
TEST_F(LintTest, CallbackNamesTheOwnerDoesNotOfferAreReported) {
    // Both bookings must be in place before the package is checked, since names are judged during
    // the check. The second one adds "play" to what the root's type answers, while this one stands
    // alone: "close" is therefore reported for owned.xml although a layer extension would answer
    // it.
    callbackContracts::book("ini/screens/owned.xml", {"play", "runevent:"});
    callbackContracts::book("ini/screens/around.xml", {"play"}, callbackContracts::Built::Around);
    lint::Report report;
    const lint::Summary summary = checkFixture("lintcallbacks", {}, report);

    // layer.xml has no booking here, so its names are judged by its root type alone. The button
    // template gets a line under its own path, not under the screen that uses it.
    const std::vector<std::string> expected = {
        "ini/screens/around.xml: /around/children/node/children/node[3]: unknown callback [nosuch]",
        "ini/screens/layer.xml: /layer/children/node/children/node[3]: unknown callback [ok]",
        "ini/templates/button.xml: /button: unknown callback [play]",
        "ini/screens/owned.xml: /owned/children/node/children/node[2]: unknown callback [close]",
        "ini/screens/owned.xml: /owned/children/node/children/node[3]: unknown callback [nosuch]",
    };
    EXPECT_EQ(lines(report), expected);
    EXPECT_EQ(summary.checked, 4u);
}

// Decorations are built as the battle screen builds them (the root's element, or a root
// that names its type), and a level's decoration without a description is named.
TEST_F(LintTest, DecorationsAreBuiltAsDecorationsAndEachPlacedKindHasOne) {
    lint::Report report;
    // flat.xml and lamp.xml are correct descriptions and must add no line; only broken.xml and
    // hollow.xml do. The files are named one by one, so the level file of the same package stays
    // out of this pass.
    const lint::Summary summary = checkFixture("lintdecor",
                                               {"ini/maps/animations/broken.xml", "ini/maps/animations/flat.xml",
                                                "ini/maps/animations/hollow.xml", "ini/maps/animations/lamp.xml"},
                                               report);
    const std::vector<std::string> expected = {
        "ini/maps/animations/broken.xml: /broken/decoration: unknown property [postion]",
        "ini/maps/animations/broken.xml: /broken/decoration: scale [2] is one number and reads as 0x0; write [2x2]",
        "ini/maps/animations/broken.xml: /broken/decoration/children/node: unknown type [sprit]",
        "ini/maps/animations/hollow.xml: no decoration element inside the root",
    };
    EXPECT_EQ(lines(report), expected);
    // All four named files count as checked, including the two without a problem.
    EXPECT_EQ(summary.checked, 4u);

    // checkLevelDecorations is called directly here, not through checkPackage, so the test
    // supplies its own package object and enters the scope itself.
    lint::Package package(std::string(BW_TEST_FIXTURES) + "/scenes/lintdecor");
    lint::Report levels;
    {
        // Lasts only to the closing brace, so the package is no longer in scope when the lines are
        // compared.
        lint::PackageScope scope(package);
        lint::checkLevelDecorations(package, "ini/maps/map0.xml", levels);
    }
    // The kind's name is turned into a path under ini/maps/animations. "lampp" differs by one
    // letter from the existing "lamp", so the lookup must be exact to report it.
    EXPECT_EQ(lines(levels), std::vector<std::string>{"ini/maps/map0.xml: /level/decorations/lampp: decoration "
                                                      "[lampp] has no description [ini/maps/animations/lampp.xml]"});
}

TEST_F(LintTest, LanguageTablesReportShortRowsAndUnknownCodes) {
    lint::Report report;
    const lint::Summary summary = checkFixture("lintlang", {}, report);

    // Rows of both text files are measured against the same two languages, en and de: "short" has
    // 1 text of 2, "extra" 0 of 2. Rows and aliases are numbered from 1 within their own file, so
    // languages_ext.xml starts again at row[1].
    const std::vector<std::string> expected = {
        "lang/lang.xml: default language [fr] is not in the tables [en,de]",
        "lang/lang.xml: /languages/alias[2]: alias [de_DE] maps to [deu], which is not in the tables [en,de]",
        "lang/lang.xml: /languages/alias[3]: alias without attribute",
        "lang/languages.xml: /texts/row[3]: row [short] has 1 text(s) for 2 language(s) [en,de]",
        "lang/languages.xml: /texts/row[4]: row without identifier",
        "lang/languages.xml: /texts/row[5]: row [hello] repeats an earlier row; only the last one counts",
        "lang/languages_ext.xml: /texts/row[1]: row [extra] has 0 text(s) for 2 language(s) [en,de]",
    };
    EXPECT_EQ(lines(report), expected);
    EXPECT_EQ(summary.checked, 3u);
    EXPECT_EQ(summary.withProblems, 3u);
}

TEST_F(LintTest, ScriptsReportLinesAndOrdersThatCanNeverBeCarriedOut) {
    // The package's scripts as the checker lists them (its small level file is not the
    // point here).
    std::vector<std::string> scripts;
    // Searching backwards from position 0 can match only at the very start of the name, which
    // makes this a prefix test for the scripts folder.
    for (const std::string& file : lint::Package(std::string(BW_TEST_FIXTURES) + "/scenes/lintscripts").contentFiles())
        if (file.rfind("scripts/", 0) == 0) scripts.push_back(file);
    // Stops the test if the list is wrong. An empty list would make checkFixture go through the
    // whole package, level file included.
    ASSERT_EQ(scripts.size(), 4u);
    lint::Report report;
    const lint::Summary summary = checkFixture("lintscripts", scripts, report);

    const std::vector<std::string> expected = {
        "scripts/level0.txt: line 3: place [2] is not one of the level's 2 tower places",
        "scripts/level0.txt: line 4: tower [catapult] is not in the tower catalogue",
        "scripts/level0_hard.txt: script line 2: the time is not a number of seconds [soon wave]",
        "scripts/level7.txt: plays level [7], which the package does not have",
    };
    EXPECT_EQ(lines(report), expected);
    EXPECT_EQ(summary.withProblems, 3u);
    // Three scripts with problems and this one make up the four that were listed.
    EXPECT_EQ(summary.skipped, 1u) << "notes.txt names no level";
}

TEST_F(LintTest, NamedFilesOnlyAndDefinesSilenceRunTimeMacros) {
    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    lint::Package package(packageRoot());
    package.defines["sound_nosuch"] = "audio/sound/x.ogg";
    lint::Report report;
    bw::LogCapture quiet;
    // good.xml must stay without a problem, and notes.xml is passed over silently, even when both
    // are asked for by name. Nothing from broken.xml may slip in, though it lies in the same
    // package.
    lint::checkPackage(registry, package, {"ini/screens/good.xml", "ini/notes.xml"}, report);
    EXPECT_TRUE(report.empty()) << (report.empty() ? "" : lint::Report::format(report.problems()[0]));
    lint::Report broken;
    lint::checkPackage(registry, package, {"ini/screens/broken.xml"}, broken);
    // The other planted problems of broken.xml are still there, so each line is searched for the
    // macro message; an empty report cannot be expected.
    for (const auto& line : lines(broken)) EXPECT_EQ(line.find("undefined macro"), std::string::npos) << line;
}

TEST_F(LintTest, AMoreSpecificCheckerTakesItsFilesOver) {
    struct Notes : lint::Checker {
        std::string name() const override { return "notes"; }
        // The number is a bid for the file: 100 outbids the built-in checkers for notes.xml, and
        // -1 leaves every other file to them.
        int claim(const lint::Package&, const std::string& file) const override {
            return file == "ini/notes.xml" ? 100 : -1;
        }
        // The path inside the file is left empty, and the formatted line then goes straight from
        // the file name to the message.
        void check(const lint::Package&, const std::string& file, lint::Report& report) override {
            report.add({file, "", "checked by notes"});
        }
    };
    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    registry.add(std::make_unique<Notes>());
    lint::Package package(packageRoot());
    lint::Report report;
    bw::LogCapture quiet;
    const lint::Summary summary = lint::checkPackage(registry, package, {"ini/notes.xml"}, report);
    // With the built-in checkers alone this file is skipped as no description; once a checker
    // claims it, it counts as checked.
    EXPECT_EQ(summary.checked, 1u);
    EXPECT_EQ(lines(report), std::vector<std::string>{"ini/notes.xml: checked by notes"});
}

}  // namespace
