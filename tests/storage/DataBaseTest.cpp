/*
 * Loads a small XML table from a temporary folder and reads values back by section, field and
 * index. The fixture writes the file, points the shared FileUtils singleton at the folder and
 * loads a fresh DataBase before each test. A lookup that finds nothing gives a default and logs
 * its key, so a LogCapture has to be open before the call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/DataBase.h"

namespace {

class DataBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("ini/database.xml", R"(<database>
  <creep1>
    <health>100 150  200</health>
    <speed>1,5	2,25
      3.0</speed>
    <armored>yes no</armored>
    <name>orc</name>
    <empty></empty>
    <range>4..4</range>
  </creep1>
  <bomb><maxlevel>3</maxlevel><health>7</health></bomb>
</database>)");
        bw::FileUtils::instance().setSearchPaths({dir.path()});
        ASSERT_TRUE(db.load("ini/database.xml"));
    }
    // The singleton outlives the fixture, so without this later tests would still search this
    // test's folder.
    void TearDown() override { bw::FileUtils::instance().setSearchPaths({}); }

    TempDir dir;
    DataBase db;
};

}  // namespace

TEST_F(DataBaseTest, ValuesSplitOnAnyRunOfWhitespaceAndAcceptDecimalCommas) {
    // max is the number of values in a field, not the largest one: "100 150  200" gives 3.
    EXPECT_EQ(db.max("creep1", "health"), 3);
    EXPECT_EQ(db.get<int>("creep1", "health", 2), 200);
    EXPECT_EQ(db.max("creep1", "speed"), 3);
    EXPECT_FLOAT_EQ(db.get<float>("creep1", "speed", 0), 1.5f);
    EXPECT_FLOAT_EQ(db.get<float>("creep1", "speed", 1), 2.25f);
    EXPECT_FLOAT_EQ(db.get<float>("creep1", "speed", 2), 3.0f);
    // The string form has a point too, so the comma is replaced in the text and not only while a
    // number is parsed.
    EXPECT_EQ(db.get<std::string>("creep1", "speed", 1), "2.25");
    EXPECT_TRUE(db.get<bool>("creep1", "armored", 0));
    EXPECT_FALSE(db.get<bool>("creep1", "armored", 1));
    EXPECT_EQ(db.get<std::string>("creep1", "name"), "orc");
    EXPECT_EQ(db.get<unsigned>("bomb", "maxlevel"), 3u);
    // "4..4" counts as a number only up to its second point, which gives 4.
    EXPECT_FLOAT_EQ(db.get<float>("creep1", "range"), 4.0f);
    EXPECT_EQ(db.max("creep1", "empty"), 0);
}

TEST_F(DataBaseTest, IdsFollowFirstAppearanceAcrossSectionsAndFields) {
    EXPECT_EQ(db.id("creep1"), 0);
    EXPECT_EQ(db.id("health"), 1);
    EXPECT_EQ(db.id("speed"), 2);
    // Sections and fields draw from one counter: creep1 takes 0, its six fields 1 to 6, then bomb
    // 7 and maxlevel 8.
    EXPECT_EQ(db.id("bomb"), 7);
    EXPECT_EQ(db.id("maxlevel"), 8);
    EXPECT_EQ(db.get<int>("bomb", "health"), 7) << "a field name shared by two sections";
    bw::LogCapture log;
    EXPECT_EQ(db.id("nosuch"), -1);
    EXPECT_TRUE(log.contains("[nosuch]"));
}

TEST_F(DataBaseTest, MissingValuesReadAsDefaultsAndAreLogged) {
    EXPECT_TRUE(db.isExist("creep1"));
    EXPECT_TRUE(db.isExist("creep1", "health"));
    EXPECT_TRUE(db.isExist("creep1", "health", 2));
    EXPECT_FALSE(db.isExist("creep1", "health", 3));
    EXPECT_FALSE(db.isExist("creep1", "health", -1));
    EXPECT_FALSE(db.isExist("creep2"));
    // speed is a known field name, but only under creep1; the section and field must exist as a
    // pair.
    EXPECT_FALSE(db.isExist("bomb", "speed"));

    struct Case {
        const char* section;
        const char* field;
        int index;
        const char* logged;
    };
    // health holds three values, so index 3 is the first one past the end. empty holds none, so
    // even index 0 is missing.
    const Case cases[] = {
        {"creep2", "health", 0, "[creep2/health/0]"},
        {"creep1", "nosuch", 0, "[creep1/nosuch/0]"},
        {"creep1", "health", 3, "[creep1/health/3]"},
        {"creep1", "health", -1, "[creep1/health/-1]"},
        {"creep1", "empty", 0, "[creep1/empty/0]"},
    };
    for (const auto& c : cases) {
        bw::LogCapture log;
        EXPECT_EQ(db.get<int>(c.section, c.field, c.index), 0);
        EXPECT_FLOAT_EQ(db.get<float>(c.section, c.field, c.index), 0.f);
        EXPECT_EQ(db.get<std::string>(c.section, c.field, c.index), "");
        EXPECT_FALSE(db.get<bool>(c.section, c.field, c.index));
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

TEST(DataBaseFile, AMissingFileLeavesAnEmptyTable) {
    TempDir dir;
    bw::FileUtils::instance().setSearchPaths({dir.path()});
    DataBase db;
    bw::LogCapture log;
    EXPECT_FALSE(db.load("ini/database.xml"));
    EXPECT_TRUE(log.contains("[ini/database.xml]"));
    EXPECT_FALSE(db.isExist("creep1"));
    bw::FileUtils::instance().setSearchPaths({});
}
