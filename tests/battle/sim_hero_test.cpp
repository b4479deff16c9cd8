// The simulator's hero: the "hero X Y" script action, the hero every battle has, and the
// hero's state in the summary.
#include <gtest/gtest.h>

#include "sim/SimTestSupport.h"
#include "storage/mlUserData.h"

namespace {

// Checks the hero action first in the script parser alone, then in whole battles played through
// runSimCommand. The fixture writes the script to a work folder, plays level 0 with a fixed seed
// and returns the JSON summary. The battle tests read the post and the state out of its "hero"
// object, and search the full text for an entry about a refused action.
TEST(SimHeroScript, ReadsTheHerosPoint) {
    std::string error;
    const auto script = parseSimScript("5 hero 640 272.5\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->actions.size(), 1u);
    const SimAction& action = script->actions.front();
    EXPECT_EQ(action.kind, SimAction::hero);
    EXPECT_DOUBLE_EQ(action.x, 640);
    EXPECT_DOUBLE_EQ(action.y, 272.5);
    EXPECT_EQ(action.text(), "hero 640 272.5");
}

TEST(SimHeroScript, RefusesAMalformedPoint) {
    // One number short, words for numbers, one number too many, and "inf", which standard number
    // parsing accepts and so has to be refused as not finite.
    for (const char* line : {"5 hero 640", "5 hero a b", "5 hero 1 2 3", "5 hero inf 2"}) {
        std::string error;
        EXPECT_FALSE(parseSimScript(std::string("# one\n") + line + "\n", error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(line), std::string::npos) << error;
    }
}

class SimHero : public SimTest {
protected:
    // The JSON summary of level 0 played with `script`.
    std::string run(const std::string& script) {
        _work.write("script.txt", script);
        std::string out, err;
        bw::LogCapture quiet;
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(runSimCommand({"--package", BW_ASSETS_DIR, "--level", "0", "--seed", "3", "--max-time", "120",
                                 "--script", _work.file("script.txt"), "--json"},
                                out, err),
                  0)
            << err;
        return out;
    }
    static std::string heroJson(const std::string& json) { return jsonField(json, "hero"); }
    static double number(const std::string& object, const std::string& name) {
        const std::string value = jsonField(object, name);
        // An absent field becomes -1e9, which fails the comparisons below instead of making
        // std::stod throw on "<missing>".
        return value == "<missing>" ? -1e9 : std::stod(value);
    }
};

TEST_F(SimHero, AScriptWithoutTheHeroStillHasItAtItsPost) {
    const std::string hero = heroJson(run("0 build 4 arrow\n"));
    ASSERT_NE(hero, "null") << "every battle has the hero a player has";
    EXPECT_DOUBLE_EQ(number(hero, "post_x"), 650);
    EXPECT_DOUBLE_EQ(number(hero, "post_y"), 272);
}

TEST_F(SimHero, TheHeroGoesWhereItIsSentAndReportsItsState) {
    const std::string out = run("0 build 4 arrow\n2 hero 400 420\n");
    const std::string hero = heroJson(out);
    ASSERT_NE(hero, "null") << out;
    EXPECT_DOUBLE_EQ(number(hero, "post_x"), 400);
    EXPECT_DOUBLE_EQ(number(hero, "post_y"), 420);
    EXPECT_GT(number(hero, "full_health"), 0);
    EXPECT_GE(number(hero, "frags"), 0);
    EXPECT_NE(hero.find("\"state\":\""), std::string::npos);
    // A refused action is quoted in the summary with its reason, so the absence of its text means
    // that it was carried out.
    EXPECT_EQ(out.find("hero 400 420"), std::string::npos) << "carried out, not refused";
}

TEST_F(SimHero, APointOffEveryRouteIsRefusedAndTheHeroKeepsItsPost) {
    const std::string out = run("1 hero 5000 5000\n");
    // The entry is matched as plain text, so the order of its keys and the form "1.0" of the time
    // are part of what is checked.
    EXPECT_NE(out.find("{\"time\":1.0,\"action\":\"hero 5000 5000\",\"reason\":\"no route leads there\"}"),
              std::string::npos)
        << out;
    const std::string hero = heroJson(out);
    // The level's base point.
    EXPECT_DOUBLE_EQ(number(hero, "post_x"), 650);
    EXPECT_DOUBLE_EQ(number(hero, "post_y"), 272);
}

}  // namespace
