// Pictures the build draws from the content live outside the package: --pictures adds
// their folder after it, so they are found (and not reported missing) in a run, while the
// battle itself does not depend on them.
#include <filesystem>

#include "SimTestSupport.h"
#include "battle/sim/TraceHash.h"
#include "engine/ImageWriter.h"

namespace {

class SimPictures : public SimTest {};

TEST_F(SimPictures, AFolderAfterThePackageSuppliesItsPictures) {
    const std::string picture = "images/units/towers/cannon1.png";
    const std::string drawn = _work.path() + "drawn/";
    std::filesystem::create_directories(std::filesystem::path(drawn + picture).parent_path());
    ASSERT_TRUE(bw::writePng(drawn + picture, 2, 2, std::vector<uint8_t>(16, 255)));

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
