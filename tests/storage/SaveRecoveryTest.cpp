#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>

#include "UserDataFixture.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/SaveCheck.h"
#include "storage/SaveFiles.h"

namespace {

std::string docText(const std::string& device, const std::string& marker) {
    return "<root><device id=\"" + device + "\"/><marker value=\"" + marker + "\"/></root>";
}

// A container as written before saves carried a check.
std::string container(const std::string& xml) { return makeContainer(kSaveEntryName, CryptoData(xml)).str(); }

// A container as written now: the document with its integrity check.
std::string sealed(const std::string& xml) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    return container(sealedDocumentText(doc));
}

// The same container with the last letter of the marker's value changed, leaving the
// document well formed: the scramble works byte by byte, and the document ends the file.
std::string flipped(const std::string& bytes) {
    std::string out = bytes;
    out[out.size() - std::string("\"/></root>").size() - 1] ^= 0x01;
    return out;
}

// Files whose reads fail, with the error, through the file access's read seam.
std::map<std::string, int>& failingReads() {
    static std::map<std::string, int> paths;
    return paths;
}
int failingRead(const std::string& path) {
    auto it = failingReads().find(path);
    return it == failingReads().end() ? 0 : it->second;
}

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
    enum Kind { Good, Missing, Damaged, Foreign, Unreadable } kind;
    int error = 0;  // the failure of every read, for Unreadable
};

std::vector<Variant> primaries() {
    const std::string good = container(docText("device-A", "primary"));
    std::vector<Variant> v = {{"good without check", good, Variant::Good},
                              {"good with check", sealed(docText("device-A", "primary")), Variant::Good},
                              {"missing", "", Variant::Missing}};
    for (size_t cut : {size_t(1), size_t(4), size_t(9), good.size() / 2, good.size() - 1})
        v.push_back({"truncated", good.substr(0, cut), Variant::Damaged});
    v.push_back({"partial xml", container("<root><device id=\"device-A\"/><marker value=\"pri"), Variant::Damaged});
    v.push_back({"no root", container("<data><marker value=\"primary\"/></data>"), Variant::Damaged});
    v.push_back({"empty file", std::string(), Variant::Damaged});
    v.push_back({"foreign", container(docText("device-B", "foreign-primary")), Variant::Foreign});
    // Well-formed, so only the check can tell: a changed value, a renamed check.
    v.push_back({"flipped byte", flipped(sealed(docText("device-A", "primary"))), Variant::Damaged});
    pugi::xml_document doc;
    doc.load_string(docText("device-A", "primary").c_str());
    std::string renamed = sealedDocumentText(doc);
    renamed[7] = 'x';  // <root cxeck="...
    v.push_back({"check renamed", container(renamed), Variant::Damaged});
    std::string cutOff = sealedDocumentText(doc);
    cutOff[5] = '>';  // <root>check="..."> parses with no attribute on "root"
    v.push_back({"check cut off the tag", container(cutOff), Variant::Damaged});
    v.push_back({"denied", sealed(docText("device-A", "hidden-primary")), Variant::Unreadable, EACCES});
    v.push_back({"disk error", sealed(docText("device-A", "hidden-primary")), Variant::Unreadable, EIO});
    return v;
}

std::vector<Variant> backups() {
    return {
        {"good", container(docText("device-A", "backup")), Variant::Good},
        {"missing", "", Variant::Missing},
        {"corrupt", std::string("\x07\x00\x00\x00garbage!!", 13), Variant::Damaged},
        {"flipped byte", flipped(sealed(docText("device-A", "backup"))), Variant::Damaged},
        {"foreign", container(docText("device-B", "foreign-backup")), Variant::Foreign},
        {"disk error", sealed(docText("device-A", "hidden-backup")), Variant::Unreadable, EIO},
    };
}

}  // namespace

// Every primary state against every backup state: which document is used, what the
// backup holds after the open, where the next save goes and what it leaves, that no
// refused file is lost and that a file that cannot be read is never written over.
TEST_F(UserDataTest, RecoveryMatrix) {
    bw::FileUtils::instance().setReadHook(&failingRead);
    for (const Variant& p : primaries()) {
        for (const Variant& b : backups()) {
            SCOPED_TRACE(std::string("primary ") + p.name + " (" + std::to_string(p.bytes.size()) + " bytes), backup " +
                         b.name);
            TempDir folder;
            bw::FileUtils::instance().setWritablePath(folder.path());
            __userdata::reset();
            failingReads().clear();
            if (p.kind != Variant::Missing) folder.write("savedata.dat", p.bytes);
            if (b.kind != Variant::Missing) folder.write("savedata2.dat", b.bytes);
            if (p.kind == Variant::Unreadable) failingReads()[folder.file("savedata.dat")] = p.error;
            if (b.kind == Variant::Unreadable) failingReads()[folder.file("savedata2.dat")] = b.error;
            const bool primaryGood = p.kind == Variant::Good, backupGood = b.kind == Variant::Good;

            std::string expected = primaryGood ? "primary" : backupGood ? "backup" : "";
            bw::LogCapture log;
            EXPECT_EQ(ud().get_str("marker"), expected);
            EXPECT_EQ(ud().get_str("marker", "none"), expected.empty() ? "none" : expected);

            // The backup after the open.
            if (b.kind == Variant::Unreadable) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes) << "an unreadable backup is never written";
            } else if (primaryGood) {
                EXPECT_EQ(markerOf(folder.file("savedata2.dat")), "primary");
            } else if (backupGood) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes);
            } else if (b.kind == Variant::Damaged) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes) << "a damaged backup is left alone";
            } else if (b.kind == Variant::Foreign) {
                EXPECT_FALSE(folder.exists("savedata2.dat"));
            }
            // Refused files are kept aside, byte for byte; a damaged backup only once a
            // good copy is about to replace it.
            if (p.kind == Variant::Foreign) {
                EXPECT_EQ(folder.read("savedata.dat.foreign"), p.bytes);
            }
            if (p.kind == Variant::Damaged) {
                EXPECT_EQ(folder.read("savedata.dat.damaged"), p.bytes);
            }
            if (b.kind == Variant::Foreign) {
                EXPECT_EQ(folder.read("savedata2.dat.foreign"), b.bytes);
            }
            if (b.kind == Variant::Damaged && primaryGood) {
                EXPECT_EQ(folder.read("savedata2.dat.damaged"), b.bytes);
            }
            if (p.kind == Variant::Foreign || p.kind == Variant::Damaged || p.kind == Variant::Unreadable) {
                EXPECT_TRUE(log.contains("[" + folder.file("savedata.dat") + "]"));
            }

            // The next save: to the primary, whose verified previous content becomes the
            // backup; to the backup only while the primary cannot be read; nowhere when
            // neither can be read.
            ud().write("after", "saved");
            const bool bothUnreadable = p.kind == Variant::Unreadable && b.kind == Variant::Unreadable;
            EXPECT_EQ(ud().save(), !bothUnreadable);
            if (p.kind == Variant::Unreadable) {
                EXPECT_EQ(folder.read("savedata.dat"), p.bytes) << "an unreadable primary is never written";
            }
            if (b.kind == Variant::Unreadable) {
                EXPECT_EQ(folder.read("savedata2.dat"), b.bytes);
            }
            if (bothUnreadable) continue;
            const std::string written = folder.file(p.kind == Variant::Unreadable ? "savedata2.dat" : "savedata.dat");
            failingReads().clear();
            pugi::xml_document saved;
            bool hasCheck = false;
            ASSERT_EQ(readSaveFile(written, true, "device-A", saved, nullptr, &hasCheck), SaveFileState::Good);
            EXPECT_TRUE(hasCheck);
            EXPECT_STREQ(saved.child("root").child("device").attribute("id").value(), "device-A");
            EXPECT_STREQ(saved.child("root").child("marker").attribute("value").value(), expected.c_str());
            EXPECT_STREQ(saved.child("root").child("after").attribute("value").value(), "saved");
            if (p.kind != Variant::Unreadable && b.kind != Variant::Unreadable) {
                const char* backupAfter = primaryGood               ? "primary"
                                          : backupGood                ? "backup"
                                          : b.kind == Variant::Damaged ? "?"
                                                                       : "-";
                EXPECT_EQ(markerOf(folder.file("savedata2.dat")), backupAfter);
            }
        }
    }
    failingReads().clear();
    bw::FileUtils::instance().setReadHook(nullptr);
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

// Within one session, with no restart: each save first makes the verified primary the
// backup, so a primary lost after a day of play costs only the last save.
TEST_F(UserDataTest, TheBackupIsNeverMoreThanOneSaveBehind) {
    for (int gold : {1, 2, 3}) {
        ud().write("gold", gold);
        ASSERT_TRUE(ud().save());
    }
    pugi::xml_document backup;
    ASSERT_EQ(readSaveFile(dir.file("savedata2.dat"), true, "device-A", backup), SaveFileState::Good);
    EXPECT_EQ(backup.child("root").child("gold").attribute("value").as_int(), 2);
    const std::string full = dir.read("savedata.dat");
    dir.write("savedata.dat", full.substr(0, full.size() / 2));
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 2);
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Backup);
}

// A primary damaged on disk after the store opened (a flipped byte, well formed) is
// moved aside by the next save and never becomes the backup.
TEST_F(UserDataTest, APrimaryDamagedSinceTheOpenNeverReplacesTheBackup) {
    for (int gold : {1, 2}) {
        ud().write("gold", gold);
        ASSERT_TRUE(ud().save());
    }
    const std::string goodBackup = dir.read("savedata2.dat");
    const std::string damaged = flipped(dir.read("savedata.dat"));
    dir.write("savedata.dat", damaged);
    ud().write("gold", 3);
    bw::LogCapture log;
    ASSERT_TRUE(ud().save());
    EXPECT_TRUE(log.contains("integrity check"));
    EXPECT_EQ(dir.read("savedata2.dat"), goodBackup);
    EXPECT_EQ(dir.read("savedata.dat.damaged"), damaged);
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 3);
}

// Progress made while the primary could not be read lives in the backup; when the primary
// reads again, that later progress is used and the older primary is kept aside.
TEST_F(UserDataTest, ProgressSavedWhileThePrimaryWasUnreadableSurvivesItsReturn) {
    ud().write("gold", 1);
    ASSERT_TRUE(ud().save());
    ASSERT_TRUE(ud().save());
    const std::string oldPrimary = dir.read("savedata.dat");

    restart();
    failingReads()[dir.file("savedata.dat")] = EIO;
    bw::FileUtils::instance().setReadHook(&failingRead);
    EXPECT_EQ(ud().get<int>("gold", 0), 1);
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Backup);
    ud().write("gold", 5);
    ASSERT_TRUE(ud().save());
    EXPECT_EQ(dir.read("savedata.dat"), oldPrimary);

    restart();
    failingReads().clear();
    bw::FileUtils::instance().setReadHook(nullptr);
    EXPECT_EQ(ud().get<int>("gold", 0), 5);
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Backup);
    EXPECT_EQ(dir.read("savedata.dat.older"), oldPrimary);
    ud().write("gold", 6);
    ASSERT_TRUE(ud().save());
    pugi::xml_document backup;
    ASSERT_EQ(readSaveFile(dir.file("savedata2.dat"), true, "device-A", backup), SaveFileState::Good);
    EXPECT_GE(backup.child("root").child("gold").attribute("value").as_int(), 5);
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 6);
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Primary);
    restart();
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Primary) << "the mark must not outlive its use";
}

// A full progress reset that was saved stays a reset: the backup, which still holds the
// progress from before, must not win at the next start.
TEST_F(UserDataTest, ASavedResetIsNotUndoneByTheBackup) {
    ud().write("session_number", 4);
    ud().write("gold", 9);
    ASSERT_TRUE(ud().save());
    ASSERT_TRUE(ud().save());
    ud().clear();
    ASSERT_TRUE(ud().save());
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 0);
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Primary);
}

// Under a file-size limit the write fails with EFBIG instead of the signal ending the
// process; the previous save is intact. Run in a child, which owns the limit.
TEST_F(UserDataTest, AFileSizeLimitFailsTheSaveCleanly) {
    ud().write("gold", 7);
    ASSERT_TRUE(ud().save());
    const std::string before = dir.read("savedata.dat");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        restart();
        ud().write("padding", std::string(64 * 1024, 'a'));
        const rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::_Exit(ud().save() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report its failure";
    EXPECT_EQ(dir.read("savedata.dat"), before);
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 7);
}
