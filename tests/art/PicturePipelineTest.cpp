// The picture pipeline from SVG to atlas: frames split by group, rendered by the real
// renderer at 1x and 2x, trimmed and packed; names checked; output stable.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/art/ArtPipeline.h"
#include "app/art/PictureName.h"
#include "engine/AtlasFile.h"
#include "storage/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A 40x30 picture with a shared shadow and two frames: a 10x10 square at (5,5) and a
// 20x10 bar at (10,15); the shadow (a 4x2 box at the bottom left) is in both.
const char* kTwoFrames = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
  <rect x="0" y="28" width="4" height="2" fill="#000"/>
  <g id="f-a"><rect x="5" y="5" width="10" height="10" fill="#c00"/></g>
  <g id="f-b"><rect x="10" y="15" width="20" height="10" fill="#0c0"/></g>
</svg>)";

// Runs the whole art pipeline on small SVG sources written to a temporary folder and compares what
// it leaves on disk with numbers worked out by hand. A test first writes its sources under art/,
// then calls run with an output folder, and then reads the results back, through frames for the
// atlas descriptions. The remaining tests need no fixture: they feed broken sources to the
// pipeline, try picture names one by one, and look for names in a package that nothing provides.
class PicturePipeline : public ::testing::Test {
protected:
    TempDir _dir;
    // The folder name is appended without a separator, so path() has to end in one for sources
    // written to "art/..." to be found here.
    std::string art() const { return _dir.path() + "art"; }
    std::string out() const { return _dir.path() + "out"; }

    // Turns every pipeline error into a test failure, so it suits only sources that should
    // succeed; the test of broken sources calls the pipeline directly. The output folder is a
    // parameter so that the same sources can be built twice.
    bool run(const std::string& outDir, art::PipelineResult& result) {
        art::PipelineOptions options;
        options.artDir = art();
        options.outDir = outDir;
        std::vector<std::string> errors;
        const bool ok = art::runArtPipeline(options, result, errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        return ok;
    }
    static std::map<std::string, bw::AtlasFrameDesc> frames(const std::string& plist) {
        std::ifstream in(plist);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bw::AtlasDesc desc;
        std::string error;
        EXPECT_TRUE(bw::parseAtlas(text, desc, error)) << error;
        std::map<std::string, bw::AtlasFrameDesc> out;
        // Keyed by name, so two frames of the same name would count as one in the size checks.
        for (const auto& f : desc.frames) out[f.name] = f;
        return out;
    }
};

TEST_F(PicturePipeline, TwoFrameGroupsBecomeTwoTrimmedFramesAtBothScales) {
    // The frame names come from path and group id: atlas/units/box.svg with group f-a gives
    // units/box_a.png.
    _dir.write("art/atlas/units/box.svg", kTwoFrames);
    _dir.write("art/images/square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="#fff"/></svg>)");
    art::PipelineResult result;
    ASSERT_TRUE(run(out(), result));
    // Atlas frames carry the images:: prefix while a plain picture keeps its path. Each name is
    // listed once, although it is rendered at two scales.
    EXPECT_EQ(result.provided, (std::set<std::string>{"images::units/box_a.png", "images::units/box_b.png",
                                                      "images/square.png"}));
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const std::string root = scale == 1 ? out() : out() + "/2x";
        auto f = frames(root + "/images/images.plist");
        ASSERT_EQ(f.size(), 2u);
        // Checked before the lookups below, because operator[] on a map would quietly add an empty
        // frame for a missing name.
        ASSERT_TRUE(f.count("units/box_a.png") && f.count("units/box_b.png"));
        // Trimmed to the frame's own square plus the shared shadow, untrimmed size kept.
        const bw::AtlasFrameDesc& a = f["units/box_a.png"];
        EXPECT_EQ(a.sourceSize.width, 40.0f * scale);
        EXPECT_EQ(a.sourceSize.height, 30.0f * scale);
        // The shadow spans x 0 to 4 and the square 5 to 15, together 15 wide; in y the square
        // starts at 5 and the shadow ends at 30, which gives 25. At 2x the box is 30 by 50.
        EXPECT_EQ(a.rect.size.width, 15.0f * scale);   // x 0..15
        EXPECT_EQ(a.rect.size.height, 25.0f * scale);  // y 5..30
        const bw::AtlasFrameDesc& b = f["units/box_b.png"];
        EXPECT_EQ(b.rect.size.width, 30.0f * scale);   // x 0..30
        EXPECT_EQ(b.rect.size.height, 15.0f * scale);  // y 15..30
        // Centre of the trimmed box from the picture's centre, y up.
        EXPECT_FLOAT_EQ(b.offset.x, (15.0f - 20.0f) * scale);
        // The SVG counts y downwards and the offset upwards, hence picture centre minus box
        // centre: 15 - 22.5 = -7.5 at 1x and -15 at 2x, negative because the box sits low in the
        // picture.
        EXPECT_FLOAT_EQ(b.offset.y, (15.0f - 22.5f) * scale);
        // The frames do not touch: at least the padding between them.
        const bool apartX = a.rect.origin.x + a.rect.size.width + 2 <= b.rect.origin.x ||
                            b.rect.origin.x + b.rect.size.width + 2 <= a.rect.origin.x;
        const bool apartY = a.rect.origin.y + a.rect.size.height + 2 <= b.rect.origin.y ||
                            b.rect.origin.y + b.rect.size.height + 2 <= a.rect.origin.y;
        // A gap along one axis is enough. The 2 pixels are not multiplied by the scale: a frame at
        // x = 0 that is 15 wide lets its neighbour start at 17.
        EXPECT_TRUE(apartX || apartY);
        EXPECT_TRUE(fs::is_regular_file(root + "/images/images.png"));
        EXPECT_TRUE(fs::is_regular_file(root + "/images/square.png"));
        // Contact sheets of both scales share one folder under the main output and differ by the
        // scale in their name.
        EXPECT_TRUE(fs::is_regular_file(out() + "/contact/images@" + std::to_string(scale) + "x.png"));
    }
    ASSERT_EQ(result.scales.size(), 2u);
    EXPECT_EQ(result.scales[0].frames, 2u);
    EXPECT_FALSE(fs::exists(out() + "/.art-work")) << "the renderer's scratch files are cleaned up";
}

TEST_F(PicturePipeline, RunningTwiceWritesTheSameBytes) {
    _dir.write("art/atlas/units/box.svg", kTwoFrames);
    // The circle's edge falls between whole pixels, so the comparison also covers partly covered
    // edge pixels.
    _dir.write("art/atlas/units/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><circle cx="4.5" cy="4.5" r="3.3" fill="#36c"/></svg>)");
    art::PipelineResult first, second;
    ASSERT_TRUE(run(out(), first));
    // A second output folder keeps the first result intact for the comparison.
    ASSERT_TRUE(run(_dir.path() + "again", second));
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out())) {
        if (!entry.is_regular_file()) continue;
        // The path relative to its output folder finds the same file in both trees.
        const std::string relative = fs::relative(entry.path(), out()).string();
        EXPECT_EQ(_dir.read("out/" + relative), _dir.read("again/" + relative)) << relative;
        ++compared;
    }
    // Two files at each of two scales plus two sheets make 6; the count also fails the test if the
    // loop found nothing to compare.
    EXPECT_EQ(compared, 6u);  // page and description at 1x and 2x, two contact sheets
}

TEST_F(PicturePipeline, BrokenSourcesFailNamingTheFile) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"not svg", "art/atlas/a.svg", "<html/>", "not an SVG document [a]"},
        {"frame id climbs out", "art/atlas/a.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><g id="f-/../../x"/></svg>)", "unsafe frame name"},
        {"frame drawn twice", "art/atlas/a.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><g id="f-x"/><g id="f-x"/></svg>)", "drawn twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the broken source of one case cannot add its error
        // to the next.
        TempDir dir;
        dir.write(c.file, c.text);
        art::PipelineOptions options;
        options.artDir = dir.path() + "art";
        options.outDir = dir.path() + "out";
        art::PipelineResult result;
        std::vector<std::string> errors;
        EXPECT_FALSE(art::runArtPipeline(options, result, errors));
        // Exactly one error is expected for one broken source, and the check has to stop the test
        // before errors[0] is read from an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

// A safe name is made of plain steps below the starting folder: the cases reject an empty name, a
// leading slash, empty, "." and ".." steps, quotes and spaces.
TEST(PictureNames, OnlyPlainRelativeNamesAreSafe) {
    const std::pair<const char*, bool> cases[] = {
        {"gamescene/units/towers/arrow1_idle.png", true},
        {"images/panel/1.png", true},
        {"../outside.png", false},
        {"units/../../outside.png", false},
        {"/etc/passwd", false},
        {"units//double.png", false},
        {"units/./here.png", false},
        {"quote'd.png", false},
        {"space d.png", false},
        {"", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(art::isSafePictureName(name), safe) << name;
}

TEST(MissingPictures, ANameNoSourceProvidesIsReportedWithItsName) {
    TempDir package;
    package.write("ini/units/a.xml", R"(<unit><children>
        <node type="sprite" image="images::gamescene/units/a_idle.png"/>
        <node type="sprite" image="images::gamescene/units/a_gone.png"/>
        <node type="sprite" image="images/shipped.png"/>
        <node type="sprite" image="images/unshipped.png"/>
      </children><actions>
        <x value="Animate[0.4,frames:images::gamescene/units/a_walk1.png]"/>
        <y value="Animate[0.4,[indexes:images::gamescene/units/a_die.png,1:2]]"/>
      </actions></unit>)");
    package.write("images/shipped.png", "png");
    // Holds atlas names only. images/shipped.png is absent on purpose: it counts as present
    // because the package contains the file.
    const std::set<std::string> provided{"images::gamescene/units/a_idle.png", "images::gamescene/units/a_die1.png"};
    // The index list 1:2 stands for a_die1 and a_die2, and only the first is provided, so a_die2
    // is reported. The vectors are compared in order: images/ comes before images:: because '/'
    // sorts before ':', and the rest follow alphabetically.
    EXPECT_EQ(art::missingPictures(package.path(), provided),
              (std::vector<std::string>{"picture [images/unshipped.png] named by ini/units/a.xml",
                                        "picture [images::gamescene/units/a_die2.png] named by ini/units/a.xml",
                                        "picture [images::gamescene/units/a_gone.png] named by ini/units/a.xml",
                                        "picture [images::gamescene/units/a_walk1.png] named by ini/units/a.xml"}));
}

}  // namespace
