// Menus: which touches they take, the select / unselect / activate sequence, and buttons
// or menus that go away while a finger holds them.
#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "input_test_support.h"

namespace bw::testing {
namespace {

using Events = std::vector<std::string>;

// A 100 x 50 button that logs what happens to it.
class LoggedItem : public MenuItem {
public:
    // The callback compares the sender with the item itself, so each "activated" entry in a test
    // also proves that the right object was passed. The log is kept by reference and must outlive
    // the item; the fixture's vector does. `destroyed` may be null when a test does not care about
    // lifetime.
    LoggedItem(std::string name, Events& events, bool* destroyed = nullptr)
        : _name(std::move(name)), _events(events), _destroyed(destroyed) {
        setContentSize({100, 50});
        setCallback([this](Ref* sender) { _events.push_back(_name + (sender == this ? " activated" : " bad sender")); });
    }
    // Lets a test see when the last reference is gone, even after it has given up its own pointer.
    ~LoggedItem() override {
        if (_destroyed) *_destroyed = true;
    }
    // The hook runs last: the entry is already written, and nothing of the item is touched
    // afterwards, so the hook may take the item out of its menu.
    void selected() override {
        MenuItem::selected();
        _events.push_back(_name + " selected");
        if (onSelected) onSelected();
    }
    void unselected() override {
        MenuItem::unselected();
        _events.push_back(_name + " unselected");
    }
    // Empty unless a test sets it.
    std::function<void()> onSelected;

private:
    std::string _name;
    Events& _events;
    bool* _destroyed;
};

// Items are 100 x 50 and centred on their position, so A covers x 150..250, y 175..225 and B
// covers x 350..450 at the same height. kOff is outside both.
const Vec2 kOnA{200, 200};
const Vec2 kOnB{400, 200};
const Vec2 kOff{700, 600};

class MenuTest : public InputTest {
protected:
    // The base set-up comes first because it makes the running scene that the rest is added to.
    // The menu must exist before makeItem, which adds to it.
    void SetUp() override {
        InputTest::SetUp();
        // Behind the menu: hears whatever the menu does not take.
        behind = allAtOnce("behind");
        // At z -10 this node lies behind the menu, which is added at z 0, so the menu is offered a
        // touch first and this log shows what it let through.
        dispatcher().addEventListenerWithSceneGraphPriority(behind.get(), addNode(nullptr, -10));
        menu = Menu::create();
        a = makeItem("A", kOnA);
        b = makeItem("B", kOnB);
        scene->addChild(menu.get());
    }

    // The menu and the returned pointer each hold a reference, so a test that wants to see the
    // item die must reset its pointer too. Among items of equal z, the one made later lies in
    // front.
    IntrusivePtr<LoggedItem> makeItem(const std::string& name, Vec2 at, bool* destroyed = nullptr) {
        auto item = make_intrusive<LoggedItem>(name, events, destroyed);
        item->setPosition(at);
        menu->addChild(item.get());
        return item;
    }

    IntrusivePtr<EventListenerTouchAllAtOnce> behind;
    IntrusivePtr<Menu> menu;
    IntrusivePtr<LoggedItem> a, b;
};

// --- the press sequence -------------------------------------------------------------------------

struct Step {
    TouchPhase phase;
    Vec2 at;
};

// `expected` is the whole log, shared by the items and the listener behind, so a touch that leaks
// past the menu breaks the comparison as well.
struct SequenceCase {
    const char* title;
    std::vector<Step> steps;
    Events expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the title instead of the raw bytes
// of the struct.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.title; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one in MenuTest.
class MenuSequence : public MenuTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(MenuSequence, SelectsUnselectsAndActivatesInOrder) {
    // Every step is a batch of its own for finger 1, so a case is the life of one touch. It has to
    // finish with Ended or Cancelled, because the checks below expect the menu to hold nothing.
    for (const Step& s : GetParam().steps) dispatcher().injectTouches(s.phase, {{1, s.at}});
    EXPECT_EQ(events, GetParam().expected) << GetParam().title;
    EXPECT_FALSE(menu->isTracking());
    EXPECT_FALSE(a->isSelected());
}

using P = TouchPhase;
// A touch belongs to the item it went down on. The move by (-40, -20) reaches (160, 180), still
// inside A, so nothing is logged. Leaving A unselects it and coming back selects it again, while B
// stays silent when the finger slides onto it. On release the unselect comes before the
// activation. A touch that began off the items is not picked up when it later crosses A.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuSequence,
    ::testing::Values(
        SequenceCase{"down and up on the item",
                     {{P::Began, kOnA}, {P::Ended, kOnA}},
                     {"A selected", "A unselected", "A activated"}},
        SequenceCase{"small moves within the item",
                     {{P::Began, kOnA}, {P::Moved, kOnA + Vec2(10, 5)}, {P::Moved, kOnA + Vec2(-40, -20)},
                      {P::Ended, kOnA + Vec2(-40, -20)}},
                     {"A selected", "A unselected", "A activated"}},
        SequenceCase{"finger leaves and is lifted elsewhere",
                     {{P::Began, kOnA}, {P::Moved, kOff}, {P::Moved, kOff + Vec2(5, 5)}, {P::Ended, kOff}},
                     {"A selected", "A unselected"}},
        SequenceCase{"finger leaves and comes back",
                     {{P::Began, kOnA}, {P::Moved, kOff}, {P::Moved, kOnA}, {P::Ended, kOnA}},
                     {"A selected", "A unselected", "A selected", "A unselected", "A activated"}},
        SequenceCase{"finger slides onto another item",
                     {{P::Began, kOnA}, {P::Moved, kOnB}, {P::Ended, kOnB}},
                     {"A selected", "A unselected"}},
        SequenceCase{"touch cancelled", {{P::Began, kOnA}, {P::Cancelled, kOnA}}, {"A selected", "A unselected"}},
        SequenceCase{"finger goes down off every item: it passes to the listener behind",
                     {{P::Began, kOff}, {P::Moved, kOnA}, {P::Ended, kOnA}},
                     {"behind began [1]", "behind moved [1]", "behind ended [1]"}}));

// --- which touches the menu takes ---------------------------------------------------------------------

struct ClaimCase {
    const char* title;
    // Runs on the finished scene, with the menu already in it, before the finger goes down on A.
    std::function<void(Menu&, LoggedItem&)> prepare;
    bool claimed;
};
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.title; }

class MenuClaim : public MenuTest, public ::testing::WithParamInterface<ClaimCase> {};

// A refused touch must turn up whole in the listener behind, and a taken one must leave no trace
// there. Comparing the full log checks both sides at once.
TEST_P(MenuClaim, TakesTheTouchOnlyWhenShownEnabledAndOnAnEnabledItem) {
    GetParam().prepare(*menu, *a);
    dispatcher().injectTouchesBegan({{1, kOnA}});
    dispatcher().injectTouchesEnded({{1, kOnA}});
    if (GetParam().claimed) {
        EXPECT_EQ(events, (Events{"A selected", "A unselected", "A activated"})) << GetParam().title;
    } else {
        EXPECT_EQ(events, (Events{"behind began [1]", "behind ended [1]"})) << GetParam().title;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuClaim,
    ::testing::Values(ClaimCase{"all shown and enabled", [](Menu&, LoggedItem&) {}, true},
                      ClaimCase{"menu hidden", [](Menu& m, LoggedItem&) { m.setVisible(false); }, false},
                      ClaimCase{"an ancestor hidden",
                                [](Menu& m, LoggedItem&) {
                                    // Holds the menu while it is between parents, as the scene
                                    // gives up its reference on removal.
                                    IntrusivePtr<Menu> hold(&m);
                                    auto parent = Node::create();
                                    // Read before the removal, after which the menu no longer has
                                    // this parent.
                                    Node* scene = m.getParent();
                                    // No clean-up, since that would drop the menu's listener and
                                    // the touch would be refused for the wrong reason. The menu's
                                    // own visible flag stays set; only the new parent is hidden.
                                    m.removeFromParentAndCleanup(false);
                                    parent->addChild(&m);
                                    scene->addChild(parent.get());
                                    parent->setVisible(false);
                                },
                                false},
                      ClaimCase{"menu disabled", [](Menu& m, LoggedItem&) { m.setEnabled(false); }, false},
                      ClaimCase{"item disabled", [](Menu&, LoggedItem& i) { i.setEnabled(false); }, false},
                      ClaimCase{"item hidden", [](Menu&, LoggedItem& i) { i.setVisible(false); }, false},
                      ClaimCase{"menu paused", [](Menu& m, LoggedItem&) { m.pause(); }, false}));

// "over" is centred on x 220 and covers 170..270, so the taps at x 210 hit both items. The later
// item wins at equal z, then A wins once its z is raised to 5.
TEST_F(MenuTest, FrontMostOfOverlappingItemsIsPressed) {
    auto over = makeItem("over", kOnA + Vec2(20, 0));
    tap(1, kOnA + Vec2(10, 0));
    a->setLocalZOrder(5);
    tap(2, kOnA + Vec2(10, 0));
    EXPECT_EQ(events, (Events{"over selected", "over unselected", "over activated", "A selected", "A unselected",
                              "A activated"}));
}

// A spans 0..100 by 25..75 in the menu, which is doubled and then shifted by 100. The first tap is
// 10 past the right edge. The second is inside, though it would miss A if the menu's transform
// were ignored.
TEST_F(MenuTest, HitTestFollowsTheMenuTransform) {
    menu->setPosition(100, 100);
    menu->setScale(2);
    a->setPosition(50, 50);  // world box: x 100..300, y 150..250
    tap(1, {310, 200});
    tap(2, {290, 240});
    EXPECT_EQ(events, (Events{"behind began [1]", "behind ended [1]", "A selected", "A unselected", "A activated"}));
}

// Finger 2 lands on B, which is enabled, and still passes to the listener behind. Its release must
// not end the hold of finger 1, which activates A afterwards.
TEST_F(MenuTest, SecondFingerIsNotTakenWhileTheFirstHoldsAnItem) {
    dispatcher().injectTouchesBegan({{1, kOnA}});
    dispatcher().injectTouchesBegan({{2, kOnB}});
    dispatcher().injectTouchesEnded({{2, kOnB}});
    dispatcher().injectTouchesEnded({{1, kOnA}});
    EXPECT_EQ(events, (Events{"A selected", "behind began [2]", "behind ended [2]", "A unselected", "A activated"}));
}

// --- things going away while held ------------------------------------------------------------------------

TEST_F(MenuTest, ButtonRemovedWhileHeldNeverFiresAndIsReleased) {
    bool destroyed = false;
    // Placed at (400, 400), clear of A and B.
    auto held = makeItem("held", kOnB + Vec2(0, 200), &destroyed);
    Vec2 at = held->getPosition();
    dispatcher().injectTouchesBegan({{1, at}});
    // This and the reset below drop the parent's and the test's references, leaving the one the
    // menu keeps for the held touch.
    held->removeFromParent();
    held.reset();
    EXPECT_FALSE(destroyed);  // the menu still holds it
    dispatcher().injectTouchesMoved({{1, at + Vec2(1, 1)}});
    dispatcher().injectTouchesEnded({{1, at + Vec2(1, 1)}});

    // The end of the touch gives up that last reference. The removed button hears neither an
    // unselect nor an activation, so its log stops at "selected".
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(events, (Events{"held selected"}));
    EXPECT_FALSE(menu->isTracking());
    tap(2, kOnA);  // the menu works on
    EXPECT_EQ(events.back(), "A activated");
}

TEST_F(MenuTest, ButtonRemovingItselfWhenPressedIsSafe) {
    bool destroyed = false;
    auto held = makeItem("held", kOnB + Vec2(0, 200), &destroyed);
    Vec2 at = held->getPosition();
    LoggedItem* raw = held.get();
    // The hook captures a raw pointer. An IntrusivePtr stored inside the item it points to would
    // keep the item alive for good, and the `destroyed` check would fail.
    held->onSelected = [raw] { raw->removeFromParent(); };
    held.reset();
    dispatcher().injectTouchesBegan({{1, at}});
    dispatcher().injectTouchesEnded({{1, at}});
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(events, (Events{"held selected"}));
}

// The finger was claimed by the menu, so its release must not turn up in the listener behind after
// the menu has gone. The pressed item is cleared too, leaving no pointer to a button of a menu
// that is out of the scene.
TEST_F(MenuTest, MenuLeavingTheSceneWhileHeldUnselectsWithoutFiring) {
    dispatcher().injectTouchesBegan({{1, kOnA}});
    menu->removeFromParent();
    dispatcher().injectTouchesEnded({{1, kOnA}});
    EXPECT_EQ(events, (Events{"A selected", "A unselected"}));
    EXPECT_EQ(menu->getPressedItem(), nullptr);
}

TEST_F(MenuTest, MenuAddedAgainAfterRemovalTakesTouches) {
    menu->removeFromParent();  // with clean-up, which drops its listener
    // Entering the scene again has to register a listener anew; without one the tap would go to
    // the node behind.
    scene->addChild(menu.get());
    tap(1, kOnA);
    EXPECT_EQ(events, (Events{"A selected", "A unselected", "A activated"}));
}

// The first two entries belong to finger 1, whose release on A does nothing more. The last three
// come from finger 2 and show that enabling the menu again restores it fully.
TEST_F(MenuTest, MenuDisabledWhileHeldUnselectsAndDoesNotFire) {
    dispatcher().injectTouchesBegan({{1, kOnA}});
    menu->setEnabled(false);
    dispatcher().injectTouchesEnded({{1, kOnA}});
    menu->setEnabled(true);
    tap(2, kOnA);
    EXPECT_EQ(events, (Events{"A selected", "A unselected", "A selected", "A unselected", "A activated"}));
}

TEST_F(MenuTest, ActivationThatTearsDownTheMenuIsSafe) {
    Menu* raw = menu.get();
    // Logs through the fixture, not the item, because the item may be gone once the children are
    // removed. For the same reason `raw` is not used after the menu leaves its parent.
    a->setCallback([this, raw](Ref*) {
        note("A activated");
        raw->removeAllChildren();
        raw->removeFromParent();
    });
    // Without these two resets the fixture's references would keep both objects alive through the
    // callback, and the test would prove nothing.
    a.reset();
    menu.reset();
    tap(1, kOnA);
    EXPECT_EQ(events, (Events{"A selected", "A unselected", "A activated"}));
}

// --- item kinds --------------------------------------------------------------------------------------------

TEST(MenuItemBase, ActivateCallsBackOnlyWhenEnabled) {
    int calls = 0;
    Ref* seen = nullptr;
    auto item = MenuItem::create([&](Ref* sender) {
        ++calls;
        seen = sender;
    });
    item->activate();
    // The second activate must leave the count at 1, so the check sits in activate itself and not
    // just in the menu's touch handling.
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, item.get());
}

// `shown` lists the visible children joined by "+", so two pictures showing at once would read
// "normal+selected" and fail.
struct PictureCase {
    bool withSelected, withDisabled, enabled, selected;
    const char* shown;
};

class MenuItemPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MenuItemPictures, ShowsThePictureOfItsState) {
    const auto& c = GetParam();
    auto normal = Node::create();
    normal->setContentSize({80, 40});
    auto selected = Node::create();
    auto disabled = Node::create();
    auto item = MenuItemImage::create(normal.get(), c.withSelected ? selected.get() : nullptr,
                                      c.withDisabled ? disabled.get() : nullptr);
    item->setEnabled(c.enabled);
    if (c.selected) item->selected();

    // The test gives the pictures no names; the item names its children by their role.
    std::string shown;
    for (Node* child : item->getChildren())
        if (child->isVisible()) shown += (shown.empty() ? "" : "+") + child->getName();
    EXPECT_EQ(shown, c.shown);
    // The size comes from the normal picture whichever one is showing; the other two are given no
    // size here.
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
}

// Disabled wins over selected, and a state without a picture of its own falls back to the normal
// one.
INSTANTIATE_TEST_SUITE_P(Cases, MenuItemPictures,
                         ::testing::Values(PictureCase{true, true, true, false, "normal"},
                                           PictureCase{true, true, true, true, "selected"},
                                           PictureCase{false, true, true, true, "normal"},
                                           PictureCase{true, true, false, false, "disabled"},
                                           PictureCase{true, false, false, false, "normal"},
                                           PictureCase{true, true, false, true, "disabled"}));

TEST(MenuItemPicturesReplace, NewPictureReplacesTheOldChildOfThatName) {
    auto first = Node::create();
    auto second = Node::create();
    second->setContentSize({30, 20});
    auto item = MenuItemImage::create(first.get());
    // The old picture must leave the item, not just be hidden, so one child remains and the item
    // takes the new size. `first` is still held here, so its parent can be asked for.
    item->setNormalImage(second.get());
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_EQ(item->getNormalImage(), second.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
}

TEST(MenuItemText, SizeFollowsTheLabelAndDisabledColourIsUndone) {
    auto label = Node::create();
    label->setContentSize({60, 20});
    label->setColor({10, 20, 30});
    auto item = MenuItemLabel::create(label.get());
    // Half of 60 x 20 taken from (100, 100) gives the corner (70, 90). With the label at 100 wide
    // the corner moves to x 50, without any call on the item to tell it.
    item->setPosition(100, 100);  // centred anchor
    EXPECT_EQ(item->rect(), Rect(70, 90, 60, 20));

    label->setContentSize({100, 20});  // the text got longer
    EXPECT_EQ(item->rect(), Rect(50, 90, 100, 20));

    // Disabling paints over the label's own colour, so the item has to remember (10, 20, 30) to
    // put it back.
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), Color3B(126, 126, 126));
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B(10, 20, 30));
}

}  // namespace
}  // namespace bw::testing
