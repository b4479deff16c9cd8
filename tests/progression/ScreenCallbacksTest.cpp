// The callback names the progression screens book for their descriptions are the names
// they answer: a name in a table that the class no longer answers, or the reverse, would
// let the content check pass a dead button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "progression/LaunchGameLayer.h"
#include "progression/MapLayer.h"
#include "progression/QuestIcon.h"
#include "progression/TitleLayer.h"
#include "scenes/CallbackContracts.h"

namespace {

// A name that a booked entry stands for ("runevent:" -> "runevent:x", "lang_*" -> "lang_x").
std::string probe(const std::string& entry) {
    if (entry.back() == ':') return entry + "x";
    if (entry.back() == '*') return entry.substr(0, entry.size() - 1) + "x";
    return entry;
}

void expectAnswered(NodeExt& owner, const CallbackNames& names, const std::string& notOffered) {
    for (const std::string& entry : names) EXPECT_TRUE(owner.get_callback_by_description(probe(entry))) << entry;
    EXPECT_FALSE(owner.get_callback_by_description(notOffered)) << notOffered;
    EXPECT_FALSE(callbackContracts::offers(names, notOffered)) << notOffered;
}

TEST(ScreenCallbacks, EveryBookedNameIsAnsweredAndNoOther) {
    auto map = bw::make_intrusive<MapLayer>();
    expectAnswered(*map, MapLayer::callbackNames(), "timefast");
    auto launch = bw::make_intrusive<LaunchGameLayer>();
    expectAnswered(*launch, LaunchGameLayer::callbackNames(), "back");
    auto quest = bw::make_intrusive<QuestIcon>();
    expectAnswered(*quest, QuestIcon::callbackNames(), "close");
    auto title = bw::make_intrusive<TitleLayer>();
    expectAnswered(*title, TitleLayer::callbackNames(), "game");
}

TEST(ScreenCallbacks, AStarInABookedPathStandsForOneFolder) {
    callbackContracts::book("ini/test_twins/*/screen.xml", {"play"});
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"ini/test_twins/de/screen.xml", true},
        {"ini/test_twins/en/screen.xml", true},
        {"ini/test_twins//screen.xml", false},
        {"ini/test_twins/a/b/screen.xml", false},
        {"ini/test_twins/de/other.xml", false},
    };
    for (const Case& c : cases) EXPECT_EQ(callbackContracts::find(c.path) != nullptr, c.found) << c.path;
}

TEST(ScreenCallbacks, AnEntryStandsForItselfOrForTheNamesItBegins) {
    const CallbackNames names = {"close", "runevent:", "lang_*"};
    struct Case {
        const char* name;
        bool offered;
    } cases[] = {
        {"close", true},       {"closed", false},    {"runevent:hello", true}, {"runevent:", true},
        {"runevent", false},   {"lang_en", true},    {"lang_", false},         {"lang", false},
        {"", false},           {"xclose", false},
    };
    for (const Case& c : cases) EXPECT_EQ(callbackContracts::offers(names, c.name), c.offered) << "[" << c.name << "]";
}

}  // namespace
