/*
 * Packs the XML files of a folder into containers under dat/, unpacks them again and prints the
 * content of a single container. Both folder operations carry on past a bad file and count what
 * was written and what failed, so the tests check these counts together with the files on disk.
 * Separate source and target folders keep a leftover original from passing as a result.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/DataPack.h"
#include "storage/SaveFiles.h"

namespace {

// Parsing and saving again could alter these texts, with their declaration, line breaks, comment
// and escaped ampersand. They must come back byte for byte, so the packer has to store the
// original text.
const std::pair<const char*, const char*> kFiles[] = {
    {"ini/database.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<database>\n  <a>1 2</a>\n</database>\n"},
    {"ini/mapscene/flag.xml", "<node type=\"sprite\" image=\"flag.png\"><!-- comment --></node>"},
    {"ini/units/towers/archer1.xml", "<unit name=\"\xd0\xbb\xd1\x83\xd0\xba\" text=\"a &amp; b\"/>"},
};

}  // namespace

TEST(DataPack, PackThenUnpackGivesBackIdenticalFiles) {
    TempDir src, packed, unpacked;
    for (const auto& [name, text] : kFiles) src.write(name, text);
    std::ostringstream report;
    PackResult p = packFolder(src.path(), packed.path(), report);
    EXPECT_EQ(p.written, 3);
    EXPECT_TRUE(p.ok());
    EXPECT_TRUE(packed.exists("dat/mapscene/flag.dat"));
    // The entry is named by its path inside the packed folder, without the temporary folder's own
    // path.
    EXPECT_EQ(readFromFile(packed.file("dat/mapscene/flag.dat"), "ini/mapscene/flag.xml").str(), kFiles[1].second);

    PackResult u = unpackFolder(packed.path(), unpacked.path(), false, report);
    EXPECT_EQ(u.written, 3);
    for (const auto& [name, text] : kFiles) EXPECT_EQ(unpacked.read(name), text) << name;
}

TEST(DataPack, UnreadableXmlIsReportedAndSkipped) {
    TempDir src, out;
    src.write("ini/good.xml", "<a/>");
    src.write("ini/bad.xml", "<a><b></a>");
    src.write("ini/notes.txt", "not packed");
    bw::LogCapture log;
    std::ostringstream report;
    PackResult p = packFolder(src.path(), out.path(), report);
    // notes.txt counts as neither written nor failed, so three source files give one of each.
    EXPECT_EQ(p.written, 1);
    EXPECT_EQ(p.failed, 1);
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(log.contains("bad.xml]"));
    EXPECT_FALSE(out.exists("dat/bad.dat"));
    EXPECT_FALSE(out.exists("dat/notes.dat"));
}

TEST(DataPack, UnpackNeverTrustsEntryNamesNorOverwritesEdits) {
    TempDir folder;
    // A container whose entry claims another path: only the matching entry is used.
    folder.write("dat/x.dat", makeContainer("../../outside.xml", CryptoData(std::string("<evil/>"))).str());
    folder.write("dat/y.dat", makeContainer("ini/y.xml", CryptoData(std::string("<packed/>"))).str());
    folder.write("ini/y.xml", "<edited/>");
    bw::LogCapture log;
    std::ostringstream report;
    PackResult u = unpackFolder(folder.path(), folder.path(), false, report);
    EXPECT_EQ(u.written, 0);
    // x.dat fails because it has no entry named ini/x.xml, y.dat because ini/y.xml exists and
    // overwriting is off.
    EXPECT_EQ(u.failed, 2);
    EXPECT_EQ(folder.read("ini/y.xml"), "<edited/>");
    EXPECT_FALSE(std::filesystem::exists(folder.file("../outside.xml")));
    // With overwriting on, y.dat goes through; the mismatched x.dat still writes nothing, hence 1.
    EXPECT_TRUE(unpackFolder(folder.path(), folder.path(), true, report).written == 1);
    EXPECT_EQ(folder.read("ini/y.xml"), "<packed/>");
}

TEST(DataPack, DumpPrintsTheDocumentOfASaveFile) {
    TempDir dir;
    pugi::xml_document doc;
    doc.append_child("root").append_child("gold").append_attribute("value") = "5 & more";
    ASSERT_TRUE(writeSaveFile(dir.file("savedata.dat"), doc));
    std::ostringstream out;
    ASSERT_TRUE(dumpContainer(dir.file("savedata.dat"), "", out));
    // The document as saved, with its integrity check.
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, 13), "<root check=\"");
    // The opening text takes 13 characters and the check value 16, so the fixed text resumes at
    // 29.
    EXPECT_EQ(text.substr(29), "\"><gold value=\"5 &amp; more\"/></root>\n");
    std::ostringstream none;
    bw::LogCapture log;
    EXPECT_FALSE(dumpContainer(dir.file("savedata.dat"), "other.xml", none));
    EXPECT_FALSE(dumpContainer(dir.file("missing.dat"), "", none));
    dir.write("cut.dat", dir.read("savedata.dat").substr(0, 10));
    EXPECT_FALSE(dumpContainer(dir.file("cut.dat"), "", none));
    // A failed dump must print nothing, not even the part it could read.
    EXPECT_TRUE(none.str().empty());
}
