// Pictures the build draws from the content live outside the package: --pictures adds
// their folder after it, so they are found (and not reported missing) in a run, while the
// battle itself does not depend on them.
#include <filesystem>
#include <fstream>

#include "SimTestSupport.h"
#include "app/art/AtlasPacker.h"
#include "battle/sim/TraceHash.h"
#include "engine/ImageWriter.h"

namespace {

class SimPictures : public SimTest {};

TEST_F(SimPictures, AFolderAfterThePackageSuppliesItsPictures) {
    // The build's atlas, holding one tower frame.
    const std::string picture = "images::gamescene/units/towers/cannon1_idle.png";
    const std::string drawn = _work.path() + "drawn/";
    std::filesystem::create_directories(drawn + "images");
    art::AtlasPage page;
    std::string error;
    ASSERT_TRUE(art::packAtlas({{"gamescene/units/towers/cannon1_idle.png", 2, 2, std::vector<uint8_t>(16, 255)}}, {},
                               page, error));
    std::ofstream(drawn + "images/images.plist") << art::atlasPlistText(page, "images.png");
    ASSERT_TRUE(bw::writePng(drawn + "images/images.png", page.width, page.height, page.rgba));

    auto run = [&](std::vector<std::string> extra, bool& reportedMissing) {
        std::vector<std::string> args{"--package", assets(), "--level", "0", "--script", script("level0.txt"),
                                      "--max-time", "30", "--trace-hash", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string out, err;
        bw::LogCapture capture;
        EXPECT_EQ(runSimCommand(args, out, err), 0) << err;
        reportedMissing = capture.contains("[" + picture + "]");
        return jsonField(out, "trace_hash");
    };
    bool missingWithout = false, missingWith = true;
    const std::string plainHash = run({}, missingWithout);
    const std::string drawnHash = run({"--pictures", drawn}, missingWith);

    EXPECT_TRUE(missingWithout);
    EXPECT_FALSE(missingWith);
    EXPECT_EQ(drawnHash, plainHash);
    EXPECT_NE(plainHash, "<missing>");
}

}  // namespace
