// (action, elapsed) -> value tables for the interval actions, stepped in one frame and in
// many small frames (both must agree).
#include <cctype>
#include <cmath>

#include "actions_support.h"

namespace bw::testing {
namespace {

// One row of the table. It holds functions and not ready objects because the table is shared and
// each row is run twice, with 1 and with 8 frames, and each run needs its own unused action and
// node.
struct ValueCase {
    const char* name;
    std::function<IntrusivePtr<Action>()> make;
    // Runs after the position has been set and before the action starts, so an action that works
    // from the node's current state sees these values.
    std::function<void(Gauge&)> setup;  // may be empty: position (10, 20), defaults otherwise
    // Total time over all frames of a run, not the length of one frame. It may exceed the action's
    // duration, to test that the value holds after the end.
    float elapsed;
    std::function<float(const Gauge&)> read;
    float expected;
};

float posX(const Gauge& n) { return n.getPositionX(); }
// Results include the starting y of 20. Two hops in one second put the top of the first at 0.25,
// so 20 + 50 = 70, and the landing at 0.5, back at 20. JumpTo the origin is half way down at 10
// when its single hop adds 10, which makes 20.
float posY(const Gauge& n) { return n.getPositionY(); }
// Opacity is a whole number rounded to the nearest. A quarter of a fade out from 255 is 191.25,
// read as 191; a quarter of a fade in is 63.75, read as 64.
float opacity(const Gauge& n) { return n.getOpacity(); }
// Turns the flag into 1 or 0 so that it fits the common float comparison. Two blinks in one second
// last 0.5 each and hide the node for the first 0.25, so it is hidden at 0.1 and shown at 0.3.
float visible(const Gauge& n) { return n.isVisible() ? 1.0f : 0.0f; }

// "By" actions work relative to the state at the start, "To" actions head for a fixed end. MoveBy
// at half time adds half of (10, -20) to (10, 20), giving (15, 10); MoveTo (30, 40) at half time
// has y at 30. ScaleBy multiplies: from 2 by 3 ends at 6 and passes 4 half way. Colours round
// halves up, so red going from 255 to 0 reads 128 in the middle, and they stop at 255 when 200 +
// 100 would go past it.
const std::vector<ValueCase>& cases() {
    // Built on the first call, so the table is ready whenever the suite below asks for its size.
    // The rotation rows from 350 to 10 go forward by 20 and not back by 340: half way is 360, but
    // the end must read 10 and not 370.
    static const std::vector<ValueCase> table = {
        {"MoveBy half", [] { return MoveBy::create(2, {10, -20}); }, {}, 1, posX, 15},
        {"MoveBy half y", [] { return MoveBy::create(2, {10, -20}); }, {}, 1, posY, 10},
        {"MoveBy past end", [] { return MoveBy::create(2, {10, -20}); }, {}, 5, posX, 20},
        {"MoveTo half", [] { return MoveTo::create(2, {30, 40}); }, {}, 1, posY, 30},
        {"MoveTo end", [] { return MoveTo::create(2, {30, 40}); }, {}, 2, posX, 30},
        {"MoveTo zero duration", [] { return MoveTo::create(0, {-5, 0}); }, {}, 0, posX, -5},
        {"ScaleTo x", [] { return ScaleTo::create(1, 3, 5); }, {}, 0.5f, [](const Gauge& n) { return n.getScaleX(); }, 2},
        {"ScaleTo y", [] { return ScaleTo::create(1, 3, 5); }, {}, 0.5f, [](const Gauge& n) { return n.getScaleY(); }, 3},
        {"ScaleBy multiplies", [] { return ScaleBy::create(1, 3); }, [](Gauge& n) { n.setScale(2); }, 1,
         [](const Gauge& n) { return n.getScaleY(); }, 6},
        {"ScaleBy half", [] { return ScaleBy::create(1, 3); }, [](Gauge& n) { n.setScale(2); }, 0.5f,
         [](const Gauge& n) { return n.getScaleX(); }, 4},
        {"SkewTo x", [] { return SkewTo::create(1, 30, 60); }, {}, 0.5f, [](const Gauge& n) { return n.getSkewX(); }, 15},
        {"SkewTo y", [] { return SkewTo::create(1, 30, 60); }, {}, 0.5f, [](const Gauge& n) { return n.getSkewY(); }, 30},
        {"SkewBy adds", [] { return SkewBy::create(1, 10, -10); }, [](Gauge& n) { n.setSkewY(5); }, 1,
         [](const Gauge& n) { return n.getSkewY(); }, -5},
        {"RotateTo half", [] { return RotateTo::create(1, 90); }, {}, 0.5f, [](const Gauge& n) { return n.getRotation(); }, 45},
        {"RotateTo the short way", [] { return RotateTo::create(1, 10); }, [](Gauge& n) { n.setRotation(350); }, 0.5f,
         [](const Gauge& n) { return n.getRotation(); }, 360},
        {"RotateTo ends on the angle", [] { return RotateTo::create(1, 10); }, [](Gauge& n) { n.setRotation(350); }, 1,
         [](const Gauge& n) { return n.getRotation(); }, 10},
        {"RotateBy quarter", [] { return RotateBy::create(2, 360); }, {}, 0.5f, [](const Gauge& n) { return n.getRotation(); }, 90},
        {"JumpBy top of first hop", [] { return JumpBy::create(1, {100, 0}, 50, 2); }, {}, 0.25f, posY, 70},
        {"JumpBy x at top", [] { return JumpBy::create(1, {100, 0}, 50, 2); }, {}, 0.25f, posX, 35},
        {"JumpBy lands between hops", [] { return JumpBy::create(1, {100, 0}, 50, 2); }, {}, 0.5f, posY, 20},
        {"JumpBy end", [] { return JumpBy::create(1, {100, 0}, 50, 2); }, {}, 1, posX, 110},
        {"JumpBy without hops is a move", [] { return JumpBy::create(1, {0, 10}, 50, 0); }, {}, 0.5f, posY, 25},
        {"JumpTo middle", [] { return JumpTo::create(1, {0, 0}, 10, 1); }, {}, 0.5f, posY, 20},
        {"JumpTo lands", [] { return JumpTo::create(1, {0, 0}, 10, 1); }, {}, 1, posY, 0},
        {"FadeTo half", [] { return FadeTo::create(1, 55); }, {}, 0.5f, opacity, 155},
        {"FadeOut quarter", [] { return FadeOut::create(2); }, {}, 0.5f, opacity, 191},
        {"FadeOut end", [] { return FadeOut::create(2); }, {}, 2, opacity, 0},
        {"FadeIn from clear", [] { return FadeIn::create(1); }, [](Gauge& n) { n.setOpacity(0); }, 0.25f, opacity, 64},
        {"TintTo red", [] { return TintTo::create(1, 0, 100, 255); }, {}, 0.5f,
         [](const Gauge& n) { return float(n.getColor().r); }, 128},
        {"TintTo green", [] { return TintTo::create(1, 0, 100, 255); }, {}, 0.5f,
         [](const Gauge& n) { return float(n.getColor().g); }, 178},
        {"TintBy down", [] { return TintBy::create(1, -100, 0, 0); }, {}, 0.5f,
         [](const Gauge& n) { return float(n.getColor().r); }, 205},
        {"TintBy clamps", [] { return TintBy::create(1, 0, 100, 0); }, [](Gauge& n) { n.setColor({0, 200, 0}); }, 1,
         [](const Gauge& n) { return float(n.getColor().g); }, 255},
        {"Blink hidden in first half of a blink", [] { return Blink::create(1, 2); }, {}, 0.1f, visible, 0},
        {"Blink shown in second half", [] { return Blink::create(1, 2); }, {}, 0.3f, visible, 1},
        {"Blink ends as it began", [] { return Blink::create(1, 3); }, [](Gauge& n) { n.setVisible(false); }, 1, visible, 0},
        {"DelayTime changes nothing", [] { return DelayTime::create(1); }, {}, 0.5f, posX, 10},
        {"ProgressTo from current", [] { return ProgressTo::create(1, 100); }, [](Gauge& n) { n.setPercentage(20); }, 0.5f,
         [](const Gauge& n) { return n.getPercentage(); }, 60},
        {"ProgressFromTo", [] { return ProgressFromTo::create(2, 0, 50); }, [](Gauge& n) { n.setPercentage(90); }, 1,
         [](const Gauge& n) { return n.getPercentage(); }, 25},
        {"Sequence second part half way",
         [] { return Sequence::create(MoveBy::create(1, {10, 0}), MoveBy::create(1, {0, 10})); }, {}, 1.5f, posY, 25},
        {"Sequence first part complete", [] { return Sequence::create(MoveBy::create(1, {10, 0}), MoveBy::create(1, {0, 10})); },
         {}, 1.5f, posX, 20},
        {"Spawn shorter part done", [] { return Spawn::create(MoveBy::create(1, {10, 0}), RotateBy::create(2, 90)); }, {}, 1.5f,
         posX, 20},
        {"Spawn longer part half", [] { return Spawn::create(MoveBy::create(1, {10, 0}), RotateBy::create(2, 90)); }, {}, 1,
         [](const Gauge& n) { return n.getRotation(); }, 45},
        {"Repeat adds up", [] { return Repeat::create(MoveBy::create(1, {10, 0}), 3); }, {}, 2.5f, posX, 35},
        {"Repeat stops after count", [] { return Repeat::create(MoveBy::create(1, {10, 0}), 3); }, {}, 9, posX, 40},
        {"RepeatForever keeps going", [] { return RepeatForever::create(MoveBy::create(1, {10, 0})); }, {}, 4.5f, posX, 55},
        {"EaseIn rate 2 half", [] { return EaseIn::create(MoveBy::create(1, {100, 0}), 2); }, {}, 0.5f, posX, 35},
        {"EaseBackOut ends exactly", [] { return EaseBackOut::create(MoveTo::create(1, {100, 0})); }, {}, 1, posX, 100},
    };
    return table;
}

// The parameter is a pair: the index of a row in the table and the number of frames its time is
// split into.
class ActionValues : public ActionsTest, public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

TEST_P(ActionValues, ValueAfterElapsedTime) {
    const ValueCase& c = cases()[std::get<0>(GetParam())];
    const int frames = std::get<1>(GetParam());
    auto node = make_intrusive<Gauge>();
    node->setPosition(10, 20);
    if (c.setup) c.setup(*node);
    auto action = c.make();
    ASSERT_TRUE(action) << c.name;
    // The action is driven directly and not through the manager, so the node need not be running.
    // Position and setup have to be in place before this call, as relative actions build on them.
    action->startWithTarget(node.get());
    // Splitting the time puts boundaries inside frames. For 1.5 seconds in 8 frames each step is
    // 0.1875, so the sequence changes parts during the sixth. "MoveBy past end" takes steps of
    // 0.625, reaches its 2 seconds in the fourth and must ignore the other four.
    for (int i = 0; i < frames; ++i) action->step(c.elapsed / static_cast<float>(frames));
    // The tolerance absorbs the rounding of eight added steps, which need not sum exactly to the
    // elapsed time.
    EXPECT_NEAR(c.read(*node), c.expected, 1e-3) << c.name << " in " << frames << " frame(s)";
}

// The range leaves out its upper end, so the index runs from 0 to size - 1, and a row added to the
// table is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Table, ActionValues,
                         ::testing::Combine(::testing::Range<size_t>(0, cases().size()), ::testing::Values(1, 8)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique. "MoveBy half" with 8 frames
                             // becomes "MoveBy_half_8frames", so two rows must not differ in
                             // punctuation alone.
                             std::string n = cases()[std::get<0>(info.param)].name;
                             // By reference, since the characters are replaced in place. The cast
                             // below matters because isalnum is undefined for negative char
                             // values.
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n + "_" + std::to_string(std::get<1>(info.param)) + "frames";
                         });

// Frame k of n covers [k/n, (k+1)/n) of the time; the last frame stays at the end.
TEST_F(ActionsTest, AnimateShowsEachFrameForEqualTime) {
    std::vector<IntrusivePtr<SpriteFrame>> frames;
    // The frames are told apart by their address, so they need no texture.
    for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create(nullptr, Rect(float(i) * 10, 0, 10, 10)));
    auto animation = Animation::createWithDuration(frames, 0.3f);
    ASSERT_NEAR(animation->getDelayPerFrame(), 0.1f, 1e-6);
    struct Row {
        float elapsed;
        int frame;
    };
    // Time is turned into an index: 0.15 of 0.3 is half, times 3 frames is 1.5, so frame 1. At 0.3
    // the same sum gives 3, one past the last index, and has to be held at 2. The other samples
    // keep clear of 0.1 and 0.2, where float rounding could decide either way.
    for (Row row : {Row{0.0f, 0}, Row{0.05f, 0}, Row{0.15f, 1}, Row{0.25f, 2}, Row{0.3f, 2}, Row{1.0f, 2}}) {
        auto sprite = Sprite::create();
        // A new sprite and action for each row, because elapsed time builds up in the action. The
        // animation itself is shared.
        auto animate = Animate::create(animation.get());
        ASSERT_TRUE(animate);
        animate->startWithTarget(sprite.get());
        animate->step(row.elapsed);
        EXPECT_EQ(sprite->getSpriteFrame(), frames[static_cast<size_t>(row.frame)].get()) << "at " << row.elapsed;
    }
}

// A plain node cannot show a sprite frame, but the action must neither fail nor end early, or
// whatever follows it in a sequence would come too soon. It lasts one frame of 0.5 seconds,
// reached with the second update.
TEST_F(ActionsTest, AnimateOnAPlainNodeStillTakesItsTime) {
    auto animation = Animation::create({SpriteFrame::create(nullptr, Rect(0, 0, 4, 4))}, 0.5f);
    auto node = runningNode();
    node->runAction(Animate::create(animation.get()));
    manager().update(0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    manager().update(0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, BlinkStoppedEarlyRestoresVisibility) {
    auto node = runningNode();
    auto blink = node->runAction(Blink::create(1, 2));
    manager().update(0.1f);
    // At 0.1 the first blink is in its hidden half. Were the node visible here, the check after
    // the stop would prove nothing.
    ASSERT_FALSE(node->isVisible());
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, MoveByKeepsMovesMadeMeanwhile) {
    auto node = runningNode();
    node->runAction(MoveBy::create(1, {10, 0}));
    node->runAction(MoveBy::create(1, {0, 10}));
    manager().update(0.5f);
    // Moves the node from outside, half way through. Both actions must add only their change since
    // the last frame: x is 5 + 100 + 5 = 110. Writing start plus progress would lose the 100, and
    // each move would also undo the other.
    node->setPosition(node->getPosition() + Vec2(100, 0));
    manager().update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
}

TEST_F(ActionsTest, CloneIsAFreshCopyOfTheRecipe) {
    // Serves only as a pattern: its clones run, it never does, and so its target is still null at
    // the end.
    auto prototype = Sequence::create(MoveBy::create(1, {10, 0}), FadeOut::create(1));
    prototype->setTag(5);
    auto a = runningNode(), b = runningNode();
    auto first = a->runAction(prototype->clone());
    manager().update(1.5f);
    auto second = b->runAction(prototype->clone());
    // The first clone is now at 2 seconds, fully moved and faded. The second, started later, is at
    // 0.5, half way through its move with the fade not begun. Shared progress between the clones
    // would show up in these values.
    manager().update(0.5f);
    EXPECT_EQ(prototype->getTarget(), nullptr);
    // The second clone was made while the first was still running, so their addresses cannot
    // coincide.
    EXPECT_NE(first, second);
    // The prototype's tag 5 is not carried over to a clone.
    EXPECT_EQ(second->getTag(), Action::INVALID_TAG);
    EXPECT_NEAR(a->getPositionX(), 10, 1e-4);
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_NEAR(b->getPositionX(), 5, 1e-4);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_FLOAT_EQ(cloneAs<Sequence>(*prototype)->getDuration(), 2);
}

TEST_F(ActionsTest, DurationAndTimedQueries) {
    auto forever = RepeatForever::create(DelayTime::create(1));
    auto seq = Sequence::create(DelayTime::create(1), MoveBy::create(2, {}));
    auto endlessSeq = Sequence::create(DelayTime::create(1), forever);
    // A spawn lasts as long as its longest part, 3, and not the sum of 4 that a sequence would
    // give.
    auto spawn = Spawn::create(DelayTime::create(1), DelayTime::create(3));
    EXPECT_FALSE(forever->isTimed());
    EXPECT_TRUE(seq->isTimed());
    EXPECT_FLOAT_EQ(seq->getDuration(), 3);
    EXPECT_FALSE(endlessSeq->isTimed());
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3);
    EXPECT_FALSE(Spawn::create(DelayTime::create(1), forever->clone())->isTimed());
    // The sequence lasts 1 + 2 = 3 seconds, and four repetitions make 12.
    EXPECT_FLOAT_EQ(Repeat::create(seq, 4)->getDuration(), 12);
    // Negative and NaN durations become 0, so such an action completes at once and no invalid
    // length enters the sums of a sequence.
    EXPECT_FLOAT_EQ(DelayTime::create(-2)->getDuration(), 0);
    EXPECT_FLOAT_EQ(DelayTime::create(std::nanf(""))->getDuration(), 0);
}

}  // namespace
}  // namespace bw::testing
