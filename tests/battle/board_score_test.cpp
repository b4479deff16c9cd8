// The player's counters: sealed in memory and in the save, restored by a new process,
// refused when tampered with.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/Log.h"
#include "storage/Xtea.h"

namespace {

// Checks the player's counters in memory, in the save and across a simulated restart. The last
// argument of a change decides whether it is also persisted, as a pair of entries named scores_L
// and scores_R plus the counter's number. restartProcess() drops all service state, so the next
// getMoney() has only the save to go by. The damage tests keep one order: persist an amount,
// overwrite an entry, save, start the log capture, restart, then read.
class Counters : public BoardFixture {
protected:
    // Drops the in-memory store and every service state, as a restarted game would.
    void restartProcess() { resetServices(); }
};

TEST_F(Counters, ChangesAddSubtractAndSet) {
    counters().addMoney(ScoreCounter::kBattleGold, 30, false);
    counters().subMoney(ScoreCounter::kBattleGold, 12, false);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 18);
    counters().setMoney(ScoreCounter::kBattleGold, 5, false);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 5);
    EXPECT_EQ(counters().getMoney(42), 0);  // never set
}

TEST_F(Counters, ListenersHearTheNewValue) {
    std::vector<int> heard;
    // The listener gets the new total, not the difference: 20 and then 18 for a subtraction of 2.
    // Each counter has its own observer, so the gold change stays unheard.
    counters().observer(ScoreCounter::kLives).add(7, [&](int value) { heard.push_back(value); });
    counters().setMoney(ScoreCounter::kLives, 20, false);
    counters().subMoney(ScoreCounter::kLives, 2, false);
    counters().addMoney(ScoreCounter::kGold, 1, false);  // another counter
    EXPECT_EQ(heard, (std::vector<int>{20, 18}));
}

TEST_F(Counters, PersistedAmountsAreSealedInTheSave) {
    counters().addMoney(ScoreCounter::kGold, 1234, true);
    const std::string left = user().get_str("scores_L1");
    const std::string right = user().get_str("scores_R1");
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_NE(left, "1234");
    // Both words are stored as decimal text of 32-bit numbers. Only the pair together gives back
    // the amount, so both have to be read.
    EXPECT_EQ(xtea::unsealAmount(static_cast<uint32_t>(std::stoul(left)), static_cast<uint32_t>(std::stoul(right))),
              1234);
    EXPECT_EQ(user().get_str("scores_1"), "");  // no plain copy
    EXPECT_TRUE(_save.exists("savedata.dat"));  // a persisted change saves
}

TEST_F(Counters, ANewProcessGetsThePersistedCountersBack) {
    counters().addMoney(ScoreCounter::kGold, 300, true);
    counters().addMoney(ScoreCounter::kBonusGold, 40, true);
    // Not persisted, so this amount must be gone after the restart while the two others come back.
    counters().addMoney(ScoreCounter::kBattleGold, 99, false);
    restartProcess();
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 300);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBonusGold), 40);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 0);
}

TEST_F(Counters, ATamperedCheckWordReadsAsZeroWithALogLine) {
    counters().addMoney(ScoreCounter::kGold, 500, true);
    const uint32_t right = static_cast<uint32_t>(std::stoul(user().get_str("scores_R1")));
    // Flips a single bit of the second word; even the smallest change has to make the pair fail
    // its check.
    user().write("scores_R1", std::to_string(right ^ 0x10u));
    user().save();
    bw::LogCapture log;
    restartProcess();
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 0);
    EXPECT_EQ(log.count("does not verify"), 1u);
}

TEST_F(Counters, AForgedPairUnderAnotherKeyReadsAsZero) {
    // A value sealed with some other key: its check word does not come out as 1.
    settings::setCipherKeyText("another-key-text-0123456789abcde");
    const auto forged = xtea::sealAmount(100000);
    // The other key is needed only while sealing. The usual settings must be back before the
    // counters write or read, or the forged pair would verify.
    settings::resetStorageSettings();
    counters().addMoney(ScoreCounter::kGold, 1, true);  // the save is version 2 now
    user().write("scores_L1", std::to_string(forged.first));
    user().write("scores_R1", std::to_string(forged.second));
    user().save();
    bw::LogCapture log;
    restartProcess();
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 0);
    EXPECT_TRUE(log.contains("does not verify"));
}

TEST_F(Counters, MalformedSealedWordsAreLoggedAndReadAsZero) {
    counters().addMoney(ScoreCounter::kGold, 8, true);
    // The text starts with digits on purpose: std::stoul alone would accept it as 12, so the
    // reader has to insist that the whole word is a number.
    user().write("scores_L1", "12ab");
    user().save();
    bw::LogCapture log;
    restartProcess();
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 0);
    EXPECT_TRUE(log.contains("[12ab]"));
}

TEST_F(Counters, AnOldPlainSaveIsReadAndRewrittenSealed) {
    // Version 1 saves kept the plain amount.
    user().write("scores_1", 77);
    user().write("scores_6", 5);
    // Makes the counters forget what they hold, so the next read meets the plain entries just
    // written.
    counters().reset();
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 77);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBonusGold), 5);
    // Nothing was set here, so reading alone has converted the old entry and raised the save
    // version.
    EXPECT_FALSE(user().get_str("scores_L1").empty());
    EXPECT_EQ(user().version(), 2);
}

TEST_F(Counters, AmountsStayWithinTheIntRange) {
    counters().setMoney(ScoreCounter::kGold, INT_MAX - 5, false);
    // INT_MAX - 5 + 100 does not fit in an int, and signed overflow is undefined, so the sum has
    // to be limited instead of wrapping. The subtraction below does the same at the lower end.
    counters().addMoney(ScoreCounter::kGold, 100, false);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), INT_MAX);
    counters().setMoney(ScoreCounter::kGold, INT_MIN + 5, false);
    counters().subMoney(ScoreCounter::kGold, 100, false);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), INT_MIN);
}

TEST_F(Counters, AFullProgressResetEmptiesTheWallet) {
    for (int id = 0; id < ScoreCounter::kCounters; ++id) counters().setMoney(id, 10 + id, true);
    std::vector<int> order;
    // Listeners are added after the counters are filled, so the list records only the clearing.
    // The id is captured by value because the loop variable changes.
    for (int id = 0; id < ScoreCounter::kCounters; ++id)
        counters().observer(id).add(1, [&order, id](int) { order.push_back(id); });
    user().clear();
    for (int id = 0; id < ScoreCounter::kCounters; ++id) EXPECT_EQ(counters().getMoney(id), 0) << id;
    // Every counter reports exactly once and in this fixed order, which is not the order of the
    // numbers; reordering the reset breaks this line.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 6, 4, 3, 5}));
}

}  // namespace
