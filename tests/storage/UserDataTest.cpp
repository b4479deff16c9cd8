/*
 * Drives the user data store through its public calls, in a fresh folder for each test, and checks
 * its memory, its XML document and its files. A write changes the document at once, save puts it
 * on disk, and restart drops the memory so that the next access loads the files again. Values are
 * kept as text, so many tests read a key with get_str to pin its exact name and form. These names
 * are the save format: changing one would orphan the values players already have.
 */
#include <gtest/gtest.h>

#include "UserDataFixture.h"
#include "engine/Log.h"
#include "storage/SaveFiles.h"

TEST_F(UserDataTest, ValuesWithReservedCharactersSurviveASaveAndARestart) {
    // Quotes, angle brackets and ampersands are XML markup, and a parser turns a raw tab or
    // newline in an attribute into a space, so all of them have to be escaped on saving.
    const std::string tricky = "say \"hi\" <b> & 'bye'  with  spaces\tand\nlines";
    ud().write("motto", tricky);
    ASSERT_TRUE(ud().save());
    restart();
    EXPECT_EQ(ud().get_str("motto"), tricky);
}

TEST_F(UserDataTest, BadKeysAreRefusedAndTheFileStaysValid) {
    ud().write("good", 1);
    for (const char* key : {"", "bad key", "1st", "a<b", "a&b", "a\"b", "ns:key", "-x", "caf\xc3\xa9"}) {
        bw::LogCapture log;
        ud().write(key, "x");
        // The refusal has to name the key in brackets; for the empty key that is just [].
        EXPECT_TRUE(log.contains(std::string("[") + key + "]")) << key;
        EXPECT_EQ(ud().get_str(key, "default"), "default") << key;
    }
    ASSERT_TRUE(ud().save());
    restart();
    // Opening from the primary file shows that the refused keys did not make the saved file
    // unreadable.
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Primary);
    EXPECT_EQ(ud().get<int>("good", 0), 1);
}

TEST_F(UserDataTest, KeysWithAllowedCharactersWork) {
    for (const char* key : {"_x", "QuestTaskGearFind", "a.b-c_d9", "showunitinfo_tower1"}) {
        ud().write(key, std::string("v"));
        EXPECT_EQ(ud().get_str(key), "v") << key;
    }
}

TEST_F(UserDataTest, TypedValuesUseTheTextForms) {
    ud().write("flag", true);
    ud().write("count", -7);
    // This is above the int maximum of 2147483647, so it survives only if unsigned values have
    // their own conversion.
    ud().write("big", 4000000000u);
    ud().write("ratio", 1.23456789f);
    ud().write("huge", 123456789.0f);
    EXPECT_EQ(ud().get_str("flag"), "yes");
    EXPECT_TRUE(ud().get<bool>("flag", false));
    EXPECT_EQ(ud().get<int>("count", 0), -7);
    EXPECT_EQ(ud().get<unsigned>("big", 0u), 4000000000u);
    // Floats keep six significant digits, so 1.23456789 is rounded for good and the numeric read
    // below expects the rounded value.
    EXPECT_EQ(ud().get_str("ratio"), "1.23457");
    EXPECT_FLOAT_EQ(ud().get<float>("ratio", 0.f), 1.23457f);
    EXPECT_EQ(ud().get_str("huge"), "1.23457e+08");
    // Missing and empty values read as the default; reading creates nothing.
    ud().write("empty", std::string());
    EXPECT_EQ(ud().get<int>("empty", 42), 42);
    EXPECT_EQ(ud().get<int>("absent", 42), 42);
    // A lookup that created its element would leave an empty node here and put it in the next
    // save.
    EXPECT_FALSE(__userdata::Doc()->child("root").child("absent"));
}

TEST_F(UserDataTest, ProfilesKeepTheirOwnKeysAndCommonDataStaysAtTheRoot) {
    int notified = 0;
    // The handler holds a reference to a local variable, so it is removed under the same id before
    // the test ends.
    mlUserData::onChangeProfile.add(1, [&] { ++notified; });
    ud().write("gold", 5);
    ud().setProfile("profile1");
    EXPECT_EQ(notified, 1);
    // The default of -1 tells a missing key from a fallback to the root, which would give 5.
    EXPECT_EQ(ud().get<int>("gold", -1), -1) << "no profile element yet";
    EXPECT_FALSE(__userdata::Doc()->child("root").child("profile1"));
    ud().write("gold", 7);
    ud().commondata_write("music_enabled", true);
    pugi::xml_node root = __userdata::Doc()->child("root");
    EXPECT_EQ(root.child("profile1").child("gold").attribute("value").as_int(), 7);
    EXPECT_TRUE(root.child("music_enabled"));
    EXPECT_FALSE(root.child("profile1").child("music_enabled"));
    // With profile1 still active, the common read gives the 5 at the root and not the profile's 7.
    EXPECT_EQ(ud().commondata_get<int>("gold", 0), 5);
    EXPECT_EQ(ud().getProfile(), "profile1");
    ud().setProfile("");
    EXPECT_EQ(ud().get<int>("gold", 0), 5);
    EXPECT_TRUE(ud().commondata_get<bool>("music_enabled", false));
    mlUserData::onChangeProfile.remove(1);
}

TEST_F(UserDataTest, AnInvalidProfileNameRefusesWrites) {
    // The space makes this unusable as an element name. Setting it is accepted, and the refusal
    // comes with the first write that needs the profile.
    ud().setProfile("my profile");
    bw::LogCapture log;
    ud().write("gold", 3);
    EXPECT_TRUE(log.contains("[my profile]"));
    ud().commondata_write("gold", 4);  // common data does not depend on the profile
    ud().setProfile("");
    EXPECT_EQ(ud().get<int>("gold", 0), 4);
}

TEST_F(UserDataTest, EachStartCountsASession) {
    mlUserData first;
    const unsigned n = first.getSessionNumber();
    // Saved before the restart, so that the second start counts on from a stored n.
    ASSERT_TRUE(ud().save());
    restart();
    mlUserData second;
    EXPECT_EQ(second.getSessionNumber(), n + 1);
}

TEST_F(UserDataTest, CompletingTheNextLevelAdvancesThePassedCount) {
    // Levels are numbered from 0, so a count of 2 means levels 0 and 1 are passed and level 2 is
    // next. Completing level 2 moves the count to 3; completing level 0 again must not.
    ud().level_setCountPassed(2);
    ud().level_complite(0);  // an old level: the count stays
    EXPECT_EQ(ud().level_getCountPassed(), 2);
    EXPECT_TRUE(ud().level_isComplite(0));
    ud().level_complite(2);
    EXPECT_EQ(ud().level_getCountPassed(), 3);
    EXPECT_EQ(ud().get_str("level_2complite_"), "complite_yes");
    EXPECT_FALSE(ud().level_isComplite(5));
    // A stored value is not enough: a level with any text here other than the yes form, such as
    // this one, must not pass as complete.
    ud().write("level_5complite_", std::string("complite_no"));
    EXPECT_FALSE(ud().level_isComplite(5));
    EXPECT_EQ(ud().level_incrementPassed(), 4);
}

TEST_F(UserDataTest, ScoresKeepTheBestAndTheFirstWinRecordsTheAttempts) {
    struct Step {
        enum { Replay, Scores } what;
        int scores;
        int bestAfter, beforeWinAfter;
    };
    // The rows run in order on one record, each building on the last. Three replays before the
    // first score above zero fix the attempts at 3; the fourth replay comes after that win, so the
    // later 200 raises the best score but leaves the attempts at 3.
    const Step steps[] = {
        {Step::Scores, 0, 0, 0},  // a lost attempt on an empty record records nothing
        {Step::Replay, 0, 0, 0},
        {Step::Replay, 0, 0, 0},
        {Step::Replay, 0, 0, 0},
        {Step::Scores, 120, 120, 3},  // first win after three replays
        {Step::Replay, 0, 120, 3},
        {Step::Scores, 80, 120, 3},  // worse: not kept
        {Step::Scores, 200, 200, 3},  // better: kept, attempts unchanged
    };
    for (const auto& s : steps) {
        if (s.what == Step::Replay)
            ud().level_incReplayCount(4, 1);
        else
            ud().level_setScoresByIndex(4, 1, s.scores);
        EXPECT_EQ(ud().level_getScoresByIndex(4, 1), s.bestAfter);
        EXPECT_EQ(ud().level_getReplayCountBeforeWin(4, 1), s.beforeWinAfter);
    }
    EXPECT_EQ(ud().get_str("level_4mode_1scores_"), "200");
    EXPECT_EQ(ud().get_str("level_4mode_1replaybw_"), "3");
    EXPECT_EQ(ud().level_getScoresByIndex(4, 0), 0) << "the other mode is separate";
    // Four plain replays came before this, yet the result is 1, so the smart counter is kept apart
    // from the plain one.
    EXPECT_EQ(ud().level_incReplayCountSmart(4, 1), 1);
    EXPECT_EQ(ud().get_str("level_4mode_1replay_smart"), "1");
}

TEST_F(UserDataTest, ScoresOfZeroOnAnEmptyRecordAreWrittenWithoutAttempts) {
    ud().level_incReplayCount(0, 0);
    ud().level_setScoresByIndex(0, 0, 0);
    // A stored "0" differs from an absent key, which would read as empty text. The replay made
    // before it is not recorded as an attempt, since zero is no win.
    EXPECT_EQ(ud().get_str("level_0mode_0scores_"), "0");
    EXPECT_EQ(ud().level_getReplayCountBeforeWin(0, 0), 0);
}

TEST_F(UserDataTest, RecordsKeepTheBestAndSumThePassedLevels) {
    ud().level_setCountPassed(1);
    EXPECT_EQ(ud().records_setByLevel(0, 300), 300);
    EXPECT_EQ(ud().records_setByLevel(0, 100), 300);
    EXPECT_EQ(ud().records_setByLevel(1, 50), 50);
    EXPECT_EQ(ud().records_setByLevel(5, 1000), 1000);  // beyond the passed levels
    // With a passed count of 1 the sum takes levels 0 and 1, 300 + 50 = 350, and leaves out the
    // 1000 at level 5.
    EXPECT_EQ(ud().records_total(), 350);
    EXPECT_EQ(ud().get_str("levelsscores0"), "300");
}

TEST_F(UserDataTest, ItemCountsNeverGoBelowZero) {
    EXPECT_EQ(ud().bonusitem_add("bomb", 3), 3);
    EXPECT_EQ(ud().bonusitem_sub("bomb", 5), 0);
    EXPECT_EQ(ud().bonusitem_count("bomb"), 0);
    EXPECT_EQ(ud().get_str("bonusitembomb"), "0");
    // This is the int maximum, so adding 10 would overflow; the sum has to be limited before it is
    // formed.
    EXPECT_EQ(ud().bonusitem_add("bomb", 2147483647), 2147483647);
    EXPECT_EQ(ud().bonusitem_add("bomb", 10), 2147483647) << "no wrap-around";
}

TEST_F(UserDataTest, GameLevelKeys) {
    EXPECT_EQ(ud().version(), 1);
    ud().tower_upgradeLevel("archer", 3);
    EXPECT_EQ(ud().tower_upgradeLevel("archer"), 3);
    EXPECT_EQ(ud().get_str("tower_upgrade_levelarcher"), "3");
    ud().level_setLastLaunchMode(1);
    EXPECT_EQ(ud().get_str("level_launchmode"), "1");
    ud().lang_set("ru");
    EXPECT_EQ(ud().lang_get(), "ru");
    ASSERT_TRUE(ud().save());
    // Several writes came before this but only one save, and the version rose by one: it counts
    // saves, not changes.
    EXPECT_EQ(ud().version(), 2);
}

TEST_F(UserDataTest, ClearEmptiesTheDocumentAndRunsTheResetHooksInOrder) {
    std::vector<std::string> calls;
    // The hooks are added in a different order from the one expected, so the third argument must
    // decide the order. Adding test-quests twice replaces the first hook, which is why only
    // quests2 runs. They refer to the local list and are removed once clear has run.
    UserData::addResetHook("test-late", [&] { calls.push_back("late"); }, UserData::kResetOther);
    UserData::addResetHook("test-wallet", [&] { calls.push_back("wallet"); }, UserData::kResetWallet);
    UserData::addResetHook("test-quests", [&] { calls.push_back("quests"); }, UserData::kResetQuests);
    UserData::addResetHook("test-quests", [&] { calls.push_back("quests2"); }, UserData::kResetQuests);
    ud().write("gold", 9);
    ASSERT_TRUE(ud().save());
    ud().clear();
    UserData::removeResetHook("test-late");
    UserData::removeResetHook("test-wallet");
    UserData::removeResetHook("test-quests");

    EXPECT_EQ(calls, (std::vector<std::string>{"wallet", "quests2", "late"}));
    EXPECT_EQ(ud().get<int>("gold", 0), 0);
    // The emptied document is not bare: the device id is written into it again.
    EXPECT_STREQ(__userdata::Doc()->child("root").child("device").attribute("id").value(), "device-A");
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 9) << "clear() alone does not reach the disk";
    // The restart brought the old value back from disk, so the document is cleared again, this
    // time with a save.
    ud().clear();
    ASSERT_TRUE(ud().save());
    restart();
    EXPECT_EQ(ud().get<int>("gold", 0), 0);
}
