// A run puts the file search paths and the writable folder back as they were, and lets
// go of its save: a save made afterwards lands in the caller's folder, never in the
// run's scratch folder (which would otherwise come back after its removal).
#include <filesystem>

#include "SimTestSupport.h"
#include "storage/UserData.h"

namespace {

class SimRestoreTest : public SimTest {};

TEST_F(SimRestoreTest, ARunLeavesThePathsAndTheSaveAsItFoundThem) {
    auto& files = bw::FileUtils::instance();
    const std::string mine = _work.path() + "mine/";
    std::filesystem::create_directories(mine);
    files.setWritablePath(mine);
    files.setSearchPaths({_work.path()});
    for (const char* extra : {"--level", "--all"}) {
        SCOPED_TRACE(extra);
        std::vector<std::string> args{"--package", assets(), "--max-time", "1"};
        args.push_back(extra);
        if (std::string(extra) == "--level") args.push_back("0");
        std::string out, err;
        ASSERT_EQ(sim(args, out, err), 0) << err;
        EXPECT_EQ(files.getWritablePath(), mine);
        EXPECT_EQ(files.searchPaths(), std::vector<std::string>{_work.path()});
    }
    UserData& user = UserData::shared();
    user.write("after_the_run", 1);
    ASSERT_TRUE(user.save());
    EXPECT_TRUE(std::filesystem::exists(mine + "savedata.dat"));
}

}  // namespace
