// The gear shop, the lack-of-gold notice, the rating prompt and the shipped achievements,
// driven through their buttons as the package ships them.
#include <string>

#include "ScreenFixture.h"
#include "core/FileLog.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "progression/RateMe.h"
#include "progression/ScreenHooks.h"
#include "progression/ShopGear.h"

namespace {

// Drives the gear shop, the rating prompt and the shipped achievements through a test screen. The
// shop fixture keeps the opened layer alive while a test taps a gear, answers the dialogs that
// come up on top and then reads gold and inventory. The prompt fixture swaps the page launcher for
// a recorder and resets the prompt's static run state before and after a test. The achievement
// test feeds events to the shared store. Restarts in the middle show which results were saved.
class Shop : public ProgressionScreens {
protected:
    // Null when the layer can't be created, which ends a test at its ASSERT_TRUE. Two frames run
    // before the first tap looks for a button.
    ShopGear* open() {
        shop = ShopGear::create();
        if (!shop) return nullptr;
        screen->pushLayer(shop.get(), true, false);
        driver.frames(2);
        return shop.get();
    }
    IntrusivePtr<ShopGear> shop;
};

TEST_F(Shop, BuysWithEnoughGoldAndOnlyShowsTheNoticeWithout) {
    ASSERT_TRUE(open());
    bw::Node* button = getNodeByPath(shop.get(), "list/rate2");
    ASSERT_TRUE(button);
    const int price = ShopGear::getCost(button);
    ASSERT_GT(price, 0);
    EXPECT_FALSE(driver.savePicture("shopgears_en").empty());

    // One gold short is the nearest failing case: price - (price - 1) leaves 1, the figure
    // expected after the @ in the notice.
    setGold(price - 1);
    ASSERT_TRUE(tapIn(shop.get(), "list/rate2"));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "buygear");
    ASSERT_TRUE(answer("yes"));
    ASSERT_TRUE(topDialog()) << "short of gold: the notice, and the question stays below it";
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_lackscores");
    EXPECT_EQ(getNodeByPath<bw::Label>(topDialog(), "panel/count")->getString(), "@1");
    EXPECT_FALSE(inventory().isExistEqual("rate", 2));
    EXPECT_EQ(gold(), price - 1);
    // The notice lies above the question, so the first answer goes to it and the second to the
    // question.
    ASSERT_TRUE(answer("yes"));  // the notice
    ASSERT_TRUE(answer("no"));   // the question
    EXPECT_EQ(screen->getTopLayer(), shop.get());

    // Five above the price, so the 5 left at the end proves that exactly the price was taken.
    setGold(price + 5);
    std::vector<std::string> reported;
    screenHooks().statistic = [&](const std::string& event, const ParamCollection& params) {
        reported.push_back(event + " " + params.get("name") + " " + params.get("level"));
    };
    ASSERT_TRUE(tapIn(shop.get(), "list/rate2"));
    ASSERT_TRUE(answer("yes"));
    driver.advance(1);
    // The hook refers to the local vector and must not outlive it.
    screenHooks().statistic = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"shop_gears rate 2"});
    EXPECT_TRUE(inventory().isExistEqual("rate", 2));
    EXPECT_EQ(gold(), 5);
    restart();
    EXPECT_TRUE(inventory().isExistEqual("rate", 2)) << "kept across a restart";
    EXPECT_EQ(gold(), 5);
}

TEST_F(Shop, AFullInventoryRefusesThePurchaseAndAsksToEnlarge) {
    fillInventory("crit");
    ASSERT_TRUE(open());
    // A large sum keeps lack of gold from being the reason for the refusal.
    setGold(100000);
    ASSERT_TRUE(tapIn(shop.get(), "list/crit3"));
    ASSERT_TRUE(answer("yes"));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_expandinventory");
    EXPECT_FALSE(inventory().isExistEqual("crit", 3));
    EXPECT_EQ(gold(), 100000) << "nothing paid for a refused purchase";
}

class RatePrompt : public ProgressionScreens {
protected:
    static void remember(const std::string& url) { opened = url; }
    // The base is set up first and torn down last. The visit state and the recorded address are
    // static, so without the resets one test would change the next.
    void SetUp() override {
        ProgressionScreens::SetUp();
        RateMe::resetRun();
        opened.clear();
        setUrlLauncher(&RatePrompt::remember);
    }
    void TearDown() override {
        setUrlLauncher(nullptr);
        RateMe::rateMeAddress.clear();
        RateMe::resetRun();
        ProgressionScreens::TearDown();
    }
    // A null result means that the prompt isn't due on this visit.
    IntrusivePtr<RateMe> visit() { return RateMe::create("ini/dialogs/rateme.xml"); }
    static inline std::string opened;
};

TEST_F(RatePrompt, ComesOnEveryThirdVisitAndRateOpensThePageOnce) {
    std::string shown;
    for (int visit = 1; visit <= 6; ++visit) shown += this->visit() ? 'x' : '.';
    EXPECT_EQ(shown, "..x..x");

    RateMe::rateMeAddress = "https://example.org/bulwarkia";
    // Six visits are behind, a whole number of threes, so two more stay empty and the third brings
    // the prompt.
    visit();
    visit();
    IntrusivePtr<RateMe> prompt = visit();
    ASSERT_TRUE(prompt);
    screen->pushLayer(prompt.get(), true, false);
    driver.frames(2);
    ASSERT_TRUE(tapIn(prompt.get(), "panel/menu/rate"));
    EXPECT_EQ(opened, "https://example.org/bulwarkia");
    EXPECT_TRUE(RateMe::isRated());
    restart();
    for (int visit = 0; visit < 6; ++visit) EXPECT_FALSE(this->visit()) << "rated: never again";
}

TEST_F(RatePrompt, LaterSilencesItForThisRunNeverForGood) {
    RateMe::rateMeAddress.clear();
    visit();
    visit();
    IntrusivePtr<RateMe> prompt = visit();
    ASSERT_TRUE(prompt);
    prompt->later();
    // Six visits would bring the prompt twice if it weren't silenced.
    for (int visit = 0; visit < 6; ++visit) EXPECT_FALSE(this->visit());
    RateMe::resetRun();  // a new start of the game
    visit();
    visit();
    prompt = visit();
    ASSERT_TRUE(prompt);
    prompt->rate();
    EXPECT_TRUE(opened.empty()) << "no address set: nothing opens";
}

TEST_F(ProgressionScreens, ShippedAchievementsCoverEveryBoardEventAndUnlockOnceAcrossARestart) {
    std::set<std::string> names;
    Achievements::shared().fetch(names);
    EXPECT_GE(names.size(), 12u);
    std::set<std::string> events;
    for (const std::string& name : names) {
        const Achievements::Info info = Achievements::shared().info(name);
        events.insert(info.event);
        EXPECT_GT(info.goal, 0) << name;
        EXPECT_NE(Language::shared().string(info.description, 10), info.description) << name << ": its text is a language row";
    }
    for (const char* event : {"spend_gold", "build_tower", "upgrade_tower", "upgrade_towermax", "sell_tower",
                              "collect_gold", "kill_enemies", "skip_enemies", "level_failed", "level_won"})
        EXPECT_TRUE(events.count(event)) << event;

    std::vector<std::string> unlocked;
    Achievements::shared().onComplete = [&](const std::string& name) { unlocked.push_back(name); };
    // One kill completes ach_firstblood, while ach_hunter just counts it.
    Achievements::shared().process("kill_enemies", 1);
    EXPECT_EQ(unlocked, std::vector<std::string>{"ach_firstblood"});
    UserData::shared().save();
    restart();
    // Listens again, since a repeated unlock could otherwise pass unseen; the second kill takes
    // ach_hunter from 1 to 2.
    Achievements::shared().onComplete = [&](const std::string& name) { unlocked.push_back(name); };
    Achievements::shared().process("kill_enemies", 1);
    EXPECT_EQ(unlocked.size(), 1u) << "unlocked once, also after a restart of the store";
    EXPECT_EQ(Achievements::shared().info("ach_hunter").counter, 2);
    Achievements::shared().onComplete = nullptr;
}

}  // namespace
