// The tutorial: which page an event opens or closes, how often, in which order, what a
// page changes for its lesson, and the lessons of the first level in a real battle.
#include "BattleLayersTestSupport.h"
#include "battle/WaveGenerator.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/WaveIcon.h"
#include "battlescreen/TowerPlace.h"
#include "scenes/SmartScene.h"

namespace {

// Pages "once" and "twice" (count 2), "later" (after "once"), "forced", "first" chaining
// to "second"; "closer" is closed by "swap", which opens "other".
constexpr const char* kLessons = R"(<tutorials>
    <list>
        <once filename="ini/tutorial/page.xml"/>
        <twice filename="ini/tutorial/page.xml" count="2"/>
        <later filename="ini/tutorial/page.xml" after="once"/>
        <forced filename="ini/tutorial/page.xml" forced="yes"/>
        <first filename="ini/tutorial/first.xml"/>
        <second filename="ini/tutorial/page.xml"/>
        <closer filename="ini/tutorial/page.xml"/>
        <other filename="ini/tutorial/page.xml"/>
        <hidden filename="ini/tutorial/page.xml" dispatched="##nosuchflag##"/>
    </list>
    <events>
        <run>
            <e_once value="once"/><e_twice value="twice"/><e_later value="later"/><e_forced value="forced"/>
            <e_first value="first"/><e_closer value="closer"/><swap value="other"/><e_hidden value="hidden"/>
        </run>
        <close><swap value="closer"/><e_end value="first"/><e_end value="second"/></close>
    </events>
</tutorials>)";

// Fixture for driving the tutorial manager directly. Tests either call useLessons for the small
// page set above on a bare scene, or start a real battle. Progress is kept in UserData, so the
// counters outlive both the pages and the scenes.
class Tutorials : public BattleLayersTest {
protected:
    void SetUp() override {
        BattleLayersTest::SetUp();
        // This flag gates every page not marked forced; one test switches it off to show the
        // difference.
        UserData::shared().write("usetutorial", true);
    }
    // The lesson list must be on disk before the manager is recreated, and a scene must be running
    // before an event can push a page over it. The bare layer stands in for the battle, so
    // getTopLayer tells whether a page lies above it.
    void useLessons() {
        writeAfterUse("ini/tutorial/tutorials.xml", kLessons);
        write("ini/tutorial/page.xml", R"(<page asblockinglayer="yes"/>)");
        write("ini/tutorial/first.xml", R"(<page asblockinglayer="yes" nexttutorial="second"/>)");
        TutorialManager::recreate();
        main = bw::make_intrusive<bw::Layer>();
        stage = SmartScene::create(main.get());
        bw::Director::instance().runWithScene(stage.get());
        frames(1);
    }
    TutorialManager& manager() { return TutorialManager::shared(); }
    std::string current() { return manager().getCurrent() ? manager().getCurrent()->getName() : ""; }
    // A counter rises by one when the page opens and by one more when it closes: a page being
    // shown reads 1, and one shown and closed reads 2. A page never opened reads 0.
    int counter(const std::string& name) { return UserData::shared().get<int>("tutorial" + name, 0); }
    // Opens the page by its event and closes it as a tap would.
    bool show(const std::string& event) {
        // dispatch also returns true when an event merely closes a page, so this helper suits only
        // events that open one, called while no page is open.
        if (!manager().dispatch(event)) return false;
        manager().close(manager().getCurrent());
        return true;
    }

    IntrusivePtr<bw::Layer> main;
    IntrusivePtr<SmartScene> stage;
};

TEST_F(Tutorials, PagesOpenAsOftenAsAllowedAndInTheirOrder) {
    useLessons();
    // The counter of "once" is still 0 here; the same event succeeds below, after "once" has been
    // shown.
    EXPECT_FALSE(show("e_later")) << "not before the page it follows";
    EXPECT_TRUE(show("e_once"));
    EXPECT_EQ(counter("once"), 2);
    EXPECT_FALSE(show("e_once")) << "a page already shown does nothing";
    EXPECT_TRUE(show("e_later"));
    EXPECT_TRUE(show("e_twice"));
    EXPECT_TRUE(show("e_twice"));
    EXPECT_FALSE(show("e_twice"));
    EXPECT_FALSE(manager().dispatch("e_hidden")) << "a page whose condition is false is not taken";
    EXPECT_FALSE(manager().dispatch("nobody_listens"));

    // Neither "first" nor "forced" has been opened yet, so the refusal below comes from the flag
    // and not from a used-up count.
    UserData::shared().write("usetutorial", false);
    EXPECT_FALSE(show("e_first"));
    EXPECT_TRUE(show("e_forced")) << "forced pages open with the lessons switched off";
}

TEST_F(Tutorials, ChainsAndCloseEventsOpenTheNextPageOnce) {
    useLessons();
    ASSERT_TRUE(manager().dispatch("e_closer"));
    EXPECT_EQ(current(), "closer");
    // The page is on top because its description has asblockinglayer="yes", which pushes it as a
    // layer of its own.
    EXPECT_EQ(stage->getTopLayer(), manager().getCurrent());
    EXPECT_TRUE(manager().dispatch("swap")) << "closes one page and opens the other in one dispatch";
    EXPECT_EQ(current(), "other");
    // Leaves no page open, so the chain below starts from a clean state.
    manager().close(manager().getCurrent());

    ASSERT_TRUE(manager().dispatch("e_first"));
    // Holds the page past its closing, so the later repeated close calls get a live object.
    IntrusivePtr<Tutorial> first(manager().getCurrent());
    EXPECT_TRUE(manager().close(first.get()));
    EXPECT_EQ(current(), "second") << "the chained page opens without an event of its own";
    // The first page closed again while its next is open: nothing opens, nothing counts.
    EXPECT_FALSE(manager().close(first.get()));
    EXPECT_EQ(current(), "second");
    // "first" has opened and closed, giving 2; "second" has only opened, giving 1.
    EXPECT_EQ(counter("first"), 2);
    EXPECT_EQ(counter("second"), 1);
    // Both "first" and "second" are listed as closed by e_end. Only "second" is open, so it alone
    // closes and counts, and closing without opening anything still returns true.
    EXPECT_TRUE(manager().dispatch("e_end"));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("second"), 2);
    // With no page open, a repeated close of "first" must not start its chain again.
    manager().close(first.get());
    EXPECT_EQ(counter("second"), 2);
    EXPECT_FALSE(manager().dispatch("e_first"));
}

TEST_F(Tutorials, APageThatLeftTheSceneIsClosedByTheNextEvent) {
    useLessons();
    // Takes effect without recreating the manager, because a page's description is read when the
    // page opens.
    write("ini/tutorial/page.xml", "<page/>");  // neither pushed nor attached
    ASSERT_TRUE(manager().dispatch("e_once"));
    // No lesson listens to this event. It returns true because the lost page is closed, and that
    // closing is counted like a normal one, bringing the counter to 2.
    EXPECT_TRUE(manager().dispatch("unrelated"));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(counter("once"), 2);
}

TEST_F(Tutorials, PagePropertiesChangeTheBattleForTheLesson) {
    // The count of 9 leaves room for the three openings this test makes of the same page.
    writeAfterUse("ini/tutorial/tutorials.xml", R"(<tutorials>
        <list><a filename="ini/tutorial/a.xml" count="9"/></list>
        <events><run><go value="a"/></run></events></tutorials>)");
    write("ini/tutorial/a.xml", R"(<page parent="gamelayer/interface" minsilver="100" wavespause="yes" excludetower="arrow" blockgamelayer="yes"/>)");
    TutorialManager::recreate();
    start(1);
    ScoreCounter& score = ScoreCounter::shared();
    // minsilver is a floor for the battle gold: 40 is raised to 100, while 150 is already above it
    // and stays.
    for (auto [gold, expected] : {std::pair{40, 100}, std::pair{150, 150}}) {
        score.setMoney(ScoreCounter::kBattleGold, gold, false);
        ASSERT_TRUE(TutorialManager::shared().dispatch("go"));
        EXPECT_EQ(score.getMoney(ScoreCounter::kBattleGold), expected);
        Tutorial* page = TutorialManager::shared().getCurrent();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->getParent(), layer().getInterfaceNode());
        TutorialManager::shared().close(page);
    }
    // Checked after the page has been closed: the excluded tower and the blocked layer outlast the
    // page that set them.
    EXPECT_TRUE(layer().isTowerExcluded("arrow"));
    EXPECT_FALSE(layer().getEnabled());

    // A malformed number changes nothing and is named in the log.
    write("ini/tutorial/a.xml", R"(<page minsilver="lots"/>)");
    // Back below the old floor of 100, so a number wrongly applied would show in the amount.
    score.setMoney(ScoreCounter::kBattleGold, 40, false);
    ASSERT_TRUE(TutorialManager::shared().dispatch("go"));
    EXPECT_EQ(score.getMoney(ScoreCounter::kBattleGold), 40);
    EXPECT_TRUE(log.contains("[lots]"));
}

TEST_F(Tutorials, TheFirstLevelTeachesInOrderOnceAndAgainAfterAReset) {
    // Round 0 is a new player, round 1 replays with the counters kept and so sees no lesson, and
    // round 2 clears the saved data and is taught again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The old battle is let go before the saved data is cleared and the next one is created,
        // so no page of the previous round is still open.
        scene = nullptr;
        bw::Director::instance().reset();
        if (round == 2) UserData::shared().clear();
        scene = GameScene::create(0, GameMode::normal);
        ASSERT_TRUE(scene);
        bw::Director::instance().runWithScene(scene.get());
        frames(120);
        const bool lessons = round != 1;
        EXPECT_EQ(current(), lessons ? "tut_build" : "");
        if (!lessons) continue;
        EXPECT_EQ(scene->getTopLayer(), manager().getCurrent()) << "the battle waits below the page";
        EXPECT_FALSE(layer().isRunning());
        // The middle of the 1366 by 768 screen; a tap there closes the page.
        tapScreen({683, 384});
        // The battle needs these frames to come back from under the page and accept touches, which
        // the map tap below depends on.
        frames(70);
        EXPECT_EQ(current(), "");
        ASSERT_TRUE(layer().isTouchNormal());
        tapMap(layer().getTowerPlaces().at(0)->getPosition());
        // Lets the build menu finish opening before its items are tapped. Building takes two taps,
        // one to choose the tower and one to confirm.
        frames(40);
        tap(layer().getMenuCreateTower()->item("arrow"));
        tap(layer().getMenuCreateTower()->getConfirmItem());
        EXPECT_EQ(current(), "tut_wave") << "building a tower leads to the wave lesson";
        input().injectBackKey();
        // The injected key is handled during the next frame, not at the call.
        frames(1);
        EXPECT_EQ(current(), "") << "the back key closes a page as a tap does";
        EXPECT_EQ(scene->getTopLayer(), &layer()) << "and does not pause the battle as well";
    }
}

}  // namespace

namespace {

// A battle left while a lesson page is open lets the page go with it: nothing keeps the
// page (and its listeners) once the scene has gone.
TEST_F(Tutorials, ABattleLeftWithItsPageOpenLetsThePageGo) {
    scene = GameScene::create(0, GameMode::normal);
    ASSERT_TRUE(scene);
    bw::Director::instance().runWithScene(scene.get());
    frames(120);
    ASSERT_EQ(current(), "tut_build");
    // Both owners must let go: the fixture's pointer here and the director's running scene in the
    // reset. The page is never closed through the manager, so a null current page shows that the
    // manager did not keep it alive.
    scene = nullptr;
    bw::Director::instance().reset();
    EXPECT_EQ(manager().getCurrent(), nullptr);
}

}  // namespace
