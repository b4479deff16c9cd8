// The timeline picture: a well-formed SVG with the three curves and a mark for every
// wave started; a file that cannot be written fails the command with one line.
#include <pugixml.hpp>

#include "SimTestSupport.h"

namespace {

class TimelineTest : public SimTest {};

// The leading "//" makes the search cover the whole document at any depth. Without an attribute
// name every match counts; with one, an element counts when it carries that attribute, whatever
// its value.
int countWhere(const pugi::xml_node& root, const char* name, const char* attribute = nullptr) {
    int n = 0;
    for (const pugi::xpath_node& found : root.select_nodes((std::string("//") + name).c_str()))
        if (!attribute || found.node().attribute(attribute)) ++n;
    return n;
}

TEST_F(TimelineTest, ThePictureShowsTheCurvesAndEveryWaveStarted) {
    const std::string path = _work.file("battle.svg");
    const std::string out = json({"--level", "0", "--script", script("level0.txt"), "--timeline", path});
    EXPECT_EQ(field(out, "timeline"), "\"" + path + "\"");
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file(path.c_str())) << "not well-formed XML";
    const pugi::xml_node root = svg.document_element();
    EXPECT_STREQ(root.name(), "svg");
    EXPECT_STREQ(root.attribute("xmlns").as_string(), "http://www.w3.org/2000/svg");
    EXPECT_EQ(countWhere(root, "polyline"), 3);  // lives, battle gold, creeps alive
    const std::string waves = field(out, "waves");  // "6/6"
    // The field keeps its JSON quotes, so the digits start at index 1. For "6/6" with quotes the
    // slash is at index 2, which gives a length of 1 and the text 6.
    const int started = std::stoi(waves.substr(1, waves.find('/') - 1));
    EXPECT_EQ(countWhere(root, "line", "stroke-dasharray"), started);
    // find_child looks at direct children in document order, so the title has to be the first text
    // element right under the root.
    const std::string title = root.find_child([](pugi::xml_node n) { return std::string(n.name()) == "text"; }).text().as_string();
    EXPECT_NE(title.find("Level 0 (normal)"), std::string::npos) << title;
    EXPECT_NE(title.find("won"), std::string::npos) << title;
}

TEST_F(TimelineTest, AFileThatCannotBeWrittenFailsTheCommandWithOneLine) {
    // The parent folders do not exist, so opening the file fails after the battle has been played.
    const std::string path = _work.file("no/such/folder/battle.svg");
    std::string out, err;
    EXPECT_EQ(sim({"--package", assets(), "--level", "0", "--max-time", "3", "--timeline", path}, out, err), 2);
    // Comparing the whole error text also proves that nothing else was printed there.
    EXPECT_EQ(err, "bulwarkia-sim: cannot write the timeline [" + path + "]\n");
    EXPECT_NE(out.find("level 0 (normal): timeout"), std::string::npos) << "the summary is still printed";
}

}  // namespace
