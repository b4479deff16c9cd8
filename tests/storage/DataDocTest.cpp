/*
 * Covers where a document is loaded from: an XML path under ini/ has a twin container under dat/,
 * which is tried first, with the plain file as the fallback. The two files get different root
 * element names, so the name that comes back shows which one was read. When nothing usable is
 * found, loadDoc still returns a document, only without a root element.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/DataDoc.h"

namespace {

// Runs a test inside a temporary working folder, so that relative "ini/" and "dat/"
// paths resolve there.
class DataDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The working folder belongs to the whole process, so the old one is kept here and
        // restored in TearDown, which runs before dir is destroyed.
        _old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        bw::FileUtils::instance().setSearchPaths({});
    }
    void TearDown() override { std::filesystem::current_path(_old); }

    TempDir dir;

private:
    std::filesystem::path _old;
};

pugi::xml_document docOf(const std::string& text) {
    pugi::xml_document d;
    d.load_string(text.c_str());
    // A pugi document cannot be copied, so returning it by value relies on its move constructor.
    return d;
}

}  // namespace

TEST(DataDocPaths, OnlyIniXmlPathsHaveATwin) {
    // "ini/.xml" has no file name between prefix and suffix, and "xini/a.xml" does not start with
    // the prefix, so neither has a twin.
    const std::pair<const char*, const char*> cases[] = {
        {"ini/mapscene/flag.xml", "dat/mapscene/flag.dat"},
        {"ini/a.xml", "dat/a.dat"},
        {"ini/.xml", ""},
        {"ini/readme.txt", ""},
        {"ini/a.xmlx", ""},
        {"lang/lang.xml", ""},
        {"xini/a.xml", ""},
        {"ini", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(datPathForXml(in), out) << in;
}

TEST_F(DataDocTest, TheTwinIsPreferredAndTheEntryNameIsTheXmlPath) {
    dir.write("ini/mapscene/flag.xml", "<plain/>");
    auto twin = docOf("<scrambled a=\"1\"/>");
    std::filesystem::create_directories("dat/mapscene");
    ASSERT_TRUE(saveDoc("dat/mapscene/flag.dat", "ini/mapscene/flag.xml", twin));
    auto loaded = loadDoc("", "ini/mapscene/flag.xml");
    EXPECT_STREQ(loaded->document_element().name(), "scrambled");
}

TEST_F(DataDocTest, AnotherEntryNameFallsBackToThePlainFile) {
    dir.write("ini/other.xml", "<plain/>");
    ASSERT_TRUE(saveDoc(dir.file("box.dat"), "ini/some.xml", docOf("<scrambled/>")));
    EXPECT_STREQ(loadDoc(dir.file("box.dat"), "ini/other.xml")->document_element().name(), "plain");
    // ini/some.xml has no plain file here, so this document can only come from the box.
    EXPECT_STREQ(loadDoc(dir.file("box.dat"), "ini/some.xml")->document_element().name(), "scrambled");
}

TEST_F(DataDocTest, PathsOutsideIniGoStraightToThePlainFile) {
    dir.write("lang/lang.xml", "<plain/>");
    std::filesystem::create_directories("dat");
    // A decoy: the entry name matches, but a path outside ini/ has no twin, so this container must
    // be ignored.
    ASSERT_TRUE(saveDoc("dat/lang.dat", "lang/lang.xml", docOf("<scrambled/>")));
    EXPECT_STREQ(loadDoc("", "lang/lang.xml")->document_element().name(), "plain");
}

TEST_F(DataDocTest, APartialDocumentIsNeverReturned) {
    // pugixml keeps the elements it read before an error; none of them may leak out.
    dir.write("ini/cut.xml", "<root><a value=\"1\"/><b value=");
    bw::LogCapture log;
    auto doc = loadDoc("", "ini/cut.xml");
    EXPECT_FALSE(doc->document_element());
    EXPECT_TRUE(log.contains("[ini/cut.xml]"));
}

TEST_F(DataDocTest, ADamagedTwinFallsBackToThePlainFile) {
    dir.write("ini/x.xml", "<plain/>");
    // The container is intact and only the XML inside it is broken, so the fallback must also
    // cover a failed parse.
    dir.write("dat/x.dat", makeContainer("ini/x.xml", CryptoData(std::string("<root><unclosed>"))).str());
    bw::LogCapture log;
    EXPECT_STREQ(loadDoc("", "ini/x.xml")->document_element().name(), "plain");
    EXPECT_TRUE(log.contains("dat/x.dat"));
}

TEST_F(DataDocTest, MissingEverywhereGivesAnEmptyDocument) {
    bw::LogCapture log;
    auto doc = loadDoc("", "ini/none.xml");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->document_element());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DataDocTest, ReservedCharactersAreEscapedAndReadBack) {
    pugi::xml_document doc;
    // A raw tab or line break in an attribute is read back as a space, so both must be written as
    // character references.
    doc.append_child("root").append_attribute("value") = "a \"quoted\" <tag> & more\ttab\nline";
    ASSERT_TRUE(saveDoc(dir.file("e.dat"), "e.xml", doc));
    ASSERT_TRUE(saveDoc("", dir.file("e.xml"), doc));
    // Elements of an initializer list are const and get copied into loaded, so loadDoc must return
    // a copyable pointer.
    for (auto loaded : {loadDoc(dir.file("e.dat"), "e.xml"), loadDoc("", dir.file("e.xml"))}) {
        EXPECT_STREQ(loaded->child("root").attribute("value").value(), "a \"quoted\" <tag> & more\ttab\nline");
    }
}
