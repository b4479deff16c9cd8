#include <gtest/gtest.h>

#include "UserDataFixture.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/SaveFiles.h"

namespace {

std::string docText(const std::string& device, const std::string& marker) {
    return "<root><device id=\"" + device + "\"/><marker value=\"" + marker + "\"/></root>";
}

std::string container(const std::string& xml) { return makeContainer(kSaveEntryName, CryptoData(xml)).str(); }

// What a file on disk holds: its marker when it is a good save of this device, "-" when
// it is missing, "?" otherwise.
std::string markerOf(const std::string& path) {
    pugi::xml_document doc;
    switch (readSaveFile(path, true, "device-A", doc)) {
        case SaveFileState::Good: return doc.child("root").child("marker").attribute("value").value();
        case SaveFileState::Missing: return "-";
        default: return "?";
    }
}

struct Variant {
    const char* name;
    std::string bytes;  // empty: no file
    enum Kind { Good, Missing, Damaged, Foreign } kind;
};

std::vector<Variant> primaries() {
    const std::string good = container(docText("device-A", "primary"));
    std::vector<Variant> v = {{"good", good, Variant::Good}, {"missing", "", Variant::Missing}};
    for (size_t cut : {size_t(1), size_t(4), size_t(9), good.size() / 2, good.size() - 1})
        v.push_back({"truncated", good.substr(0, cut), Variant::Damaged});
    v.push_back({"partial xml", container("<root><device id=\"device-A\"/><marker value=\"pri"), Variant::Damaged});
    v.push_back({"no root", container("<data><marker value=\"primary\"/></data>"), Variant::Damaged});
    v.push_back({"empty file", std::string(), Variant::Damaged});
    v.push_back({"foreign", container(docText("device-B", "foreign-primary")), Variant::Foreign});
    return v;
}

std::vector<Variant> backups() {
    return {
        {"good", container(docText("device-A", "backup")), Variant::Good},
        {"missing", "", Variant::Missing},
        {"corrupt", std::string("\x07\x00\x00\x00garbage!!", 13), Variant::Damaged},
        {"foreign", container(docText("device-B", "foreign-backup")), Variant::Foreign},
    };
}

}  // namespace

// Every primary state against every backup state: which document is used, what the
// backup holds after the open, what the primary holds after the next save, and that no
// refused file is lost.
TEST_F(UserDataTest, RecoveryMatrix) {
    for (const Variant& p : primaries()) {
        for (const Variant& b : backups()) {
            SCOPED_TRACE(std::string("primary ") + p.name + " (" + std::to_string(p.bytes.size()) + " bytes), backup " +
                         b.name);
            TempDir folder;
            bw::FileUtils::instance().setWritablePath(folder.path());
            __userdata::reset();
            const bool primaryExists = p.kind != Variant::Missing;
            if (primaryExists) folder.write("savedata.dat", p.bytes);
            if (b.kind != Variant::Missing) folder.write("savedata2.dat", b.bytes);

            std::string expected = p.kind == Variant::Good ? "primary" : b.kind == Variant::Good ? "backup" : "";
            bw::LogCapture log;
            EXPECT_EQ(ud().get_str("marker"), expected);
            EXPECT_EQ(ud().get_str("marker", "none"), expected.empty() ? "none" : expected);

            // The backup after the open.
            if (p.kind == Variant::Good) {
                EXPECT_EQ(markerOf(folder.file("savedata2.dat")), "primary");
            } else if (b.kind == Variant::Good) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes);
            } else if (b.kind == Variant::Damaged) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes) << "a damaged backup is left alone";
            } else if (b.kind == Variant::Foreign) {
                EXPECT_FALSE(folder.exists("savedata2.dat"));
            }
            // Refused files are kept aside, byte for byte.
            if (p.kind == Variant::Foreign) {
                EXPECT_EQ(folder.read("savedata.dat.foreign"), p.bytes);
            }
            if (p.kind == Variant::Damaged) {
                EXPECT_EQ(folder.read("savedata.dat.damaged"), p.bytes);
            }
            if (b.kind == Variant::Foreign) {
                EXPECT_EQ(folder.read("savedata2.dat.foreign"), b.bytes);
            }
            if (p.kind == Variant::Foreign || p.kind == Variant::Damaged) {
                EXPECT_TRUE(log.contains("[" + folder.file("savedata.dat") + "]"));
            }

            // The next save writes the chosen document (now of this device) as the primary.
            ud().write("after", "saved");
            ASSERT_TRUE(ud().save());
            EXPECT_EQ(markerOf(folder.file("savedata.dat")), expected.empty() ? "" : expected);
            pugi::xml_document saved;
            ASSERT_EQ(readSaveFile(folder.file("savedata.dat"), true, "device-A", saved), SaveFileState::Good);
            EXPECT_STREQ(saved.child("root").child("device").attribute("id").value(), "device-A");
            EXPECT_STREQ(saved.child("root").child("after").attribute("value").value(), "saved");
            if (b.kind == Variant::Good && p.kind != Variant::Good) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes);
            }
        }
    }
    bw::FileUtils::instance().setWritablePath(dir.path());
}

TEST_F(UserDataTest, PlainFallbackIsUsedBeforeTheBackupAndNeverWritten) {
    const std::string plain = docText("device-A", "plain");
    dir.write("savedata.xml", plain);
    dir.write("savedata2.dat", container(docText("device-A", "backup")));
    EXPECT_EQ(ud().get_str("marker"), "plain");
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Plain);
    ASSERT_TRUE(ud().save());
    EXPECT_EQ(dir.read("savedata.xml"), plain);
    EXPECT_EQ(markerOf(dir.file("savedata2.dat")), "backup");
}

TEST_F(UserDataTest, BothFilesMissingGivesDefaultsAndTheFirstSaveCreatesTheFile) {
    EXPECT_EQ(ud().get<int>("level_passed", 0), 0);
    EXPECT_FALSE(dir.exists("savedata.dat"));
    ASSERT_TRUE(ud().save());
    pugi::xml_document doc;
    ASSERT_EQ(readSaveFile(dir.file("savedata.dat"), true, "device-A", doc), SaveFileState::Good);
    EXPECT_STREQ(doc.child("root").child("device").attribute("id").value(), "device-A");
    EXPECT_EQ(doc.child("root").child("version").attribute("value").as_int(), 2);
}

TEST_F(UserDataTest, ACrashBetweenWriteAndRenameKeepsThePreviousSave) {
    ud().write("gold", 100);
    ASSERT_TRUE(ud().save());
    ud().write("gold", 999);
    bw::FileUtils::instance().setReplaceHook([](const std::string&) { return false; });
    EXPECT_FALSE(ud().save());
    bw::FileUtils::instance().setReplaceHook(nullptr);
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 100);
}

TEST_F(UserDataTest, ACrashLeavingAHalfWrittenTemporaryFileIsHarmless) {
    ud().write("gold", 100);
    ASSERT_TRUE(ud().save());
    const std::string saved = dir.read("savedata.dat");
    // A writer killed mid-write leaves a cut temporary file next to the intact save.
    bw::FileUtils::instance().setReplaceHook([](const std::string& temp) {
        ::truncate(temp.c_str(), 7);
        return false;
    });
    ud().write("gold", 5);
    EXPECT_FALSE(ud().save());
    bw::FileUtils::instance().setReplaceHook(nullptr);
    EXPECT_EQ(dir.read("savedata.dat"), saved);
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 100);
    ASSERT_TRUE(ud().save());
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 100);
}

TEST_F(UserDataTest, ATruncatedPrimaryFallsBackToTheBackupOfTheLastOpen) {
    ud().write("gold", 100);
    ASSERT_TRUE(ud().save());
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 100);  // this open copies the primary to the backup
    const std::string full = dir.read("savedata.dat");
    dir.write("savedata.dat", full.substr(0, full.size() - 5));
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 100);
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Backup);
}

TEST_F(UserDataTest, AFailedBackupRefreshLeavesTheOldBackupWhole) {
    dir.write("savedata.dat", container(docText("device-A", "primary")));
    const std::string oldBackup = container(docText("device-A", "backup"));
    dir.write("savedata2.dat", oldBackup);
    bw::FileUtils::instance().setReplaceHook([](const std::string&) { return false; });
    bw::LogCapture log;
    EXPECT_EQ(ud().get_str("marker"), "primary");
    EXPECT_EQ(dir.read("savedata2.dat"), oldBackup);
    EXPECT_TRUE(log.contains("[" + dir.file("savedata2.dat") + "]"));
}

TEST_F(UserDataTest, AFailedSaveIsReportedWithThePath) {
    ud().write("gold", 1);
    std::filesystem::create_directories(dir.file("savedata.dat.tmp"));  // the writer cannot create its file
    bw::LogCapture log;
    EXPECT_FALSE(ud().save());
    EXPECT_TRUE(log.contains("[" + dir.file("savedata.dat") + "]"));
}

TEST_F(UserDataTest, AForeignPrimaryIsMovedAsideAndEarlierOnesAreKept) {
    const std::string first = container(docText("device-B", "one"));
    const std::string second = container(docText("device-C", "two"));
    dir.write("savedata.dat", first);
    EXPECT_EQ(ud().get_str("marker"), "");
    restart();
    dir.write("savedata.dat", second);
    EXPECT_EQ(ud().get_str("marker"), "");
    EXPECT_EQ(dir.read("savedata.dat.foreign"), first);
    EXPECT_EQ(dir.read("savedata.dat.foreign.1"), second);
}
