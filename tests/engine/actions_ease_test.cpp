// Easing curves: exact end points, known mid points, overshoot where the family has it.
#include <cmath>

#include "actions_support.h"

namespace bw::testing {
namespace {

// Two tests below loop over this list, so a new curve is covered by them only once it is added
// here.
constexpr EaseCurve kAllCurves[] = {
    EaseCurve::In,       EaseCurve::Out,       EaseCurve::InOut,       EaseCurve::BounceIn, EaseCurve::BounceOut,
    EaseCurve::BounceInOut, EaseCurve::BackIn, EaseCurve::BackOut,     EaseCurve::BackInOut, EaseCurve::SineIn,
    EaseCurve::SineOut,  EaseCurve::SineInOut,
};

TEST(EaseCurves, StartAtZeroAndEndAtOne) {
    for (EaseCurve c : kAllCurves) {
        for (float rate : {0.5f, 2.0f, 3.0f}) {
            // Compared exactly, not within a tolerance, because an eased action has to finish
            // precisely on its target.
            EXPECT_EQ(easeValue(c, 0, rate), 0.0f) << static_cast<int>(c);
            EXPECT_EQ(easeValue(c, 1, rate), 1.0f) << static_cast<int>(c);
        }
    }
}

TEST(EaseCurves, KnownPoints) {
    // Overshoot factor for the back rows. BackIn at 0.5 gives 0.25 * (2.70158 * 0.5 - 1.70158),
    // about -0.088, and BackOut mirrors it to about 1.088.
    const float s = 1.70158f;
    // In raises t to the rate and Out to 1 / rate, so Out with rate 2 turns 0.25 into 0.5. The
    // InOut curves run the In curve at half size up to the middle and mirror it after: 0.25 gives
    // 0.5 * 0.5 * 0.5 = 0.125, and 0.75 gives 1 - 0.125 = 0.875.
    struct Row {
        EaseCurve curve;
        float rate, t, expected;
    } rows[] = {
        {EaseCurve::In, 2, 0.5f, 0.25f},
        {EaseCurve::In, 3, 0.5f, 0.125f},
        {EaseCurve::Out, 2, 0.25f, 0.5f},
        {EaseCurve::InOut, 2, 0.5f, 0.5f},
        {EaseCurve::InOut, 2, 0.25f, 0.125f},
        {EaseCurve::InOut, 2, 0.75f, 0.875f},
        {EaseCurve::SineIn, 1, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {EaseCurve::SineOut, 1, 0.5f, std::sin(3.14159265f / 4)},
        {EaseCurve::SineInOut, 1, 0.5f, 0.5f},
        {EaseCurve::SineInOut, 1, 0.25f, 0.5f * (1 - std::cos(3.14159265f / 4))},
        {EaseCurve::BounceOut, 1, 1 / 2.75f, 1.0f},  // first touch of the ground
        {EaseCurve::BounceOut, 1, 0.5f, 0.765625f},
        {EaseCurve::BounceIn, 1, 0.5f, 0.234375f},
        {EaseCurve::BounceInOut, 1, 0.5f, 0.5f},
        {EaseCurve::BounceInOut, 1, 0.25f, 0.5f * (1 - 0.765625f)},
        {EaseCurve::BackIn, 1, 0.5f, 0.25f * ((s + 1) * 0.5f - s)},
        {EaseCurve::BackOut, 1, 0.5f, 1 - 0.25f * ((s + 1) * 0.5f - s)},
        {EaseCurve::BackInOut, 1, 0.5f, 0.5f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(easeValue(r.curve, r.t, r.rate), r.expected, 1e-5)
            << "curve " << static_cast<int>(r.curve) << " at " << r.t;
}

// Back curves go past the ends; the others stay within [0, 1].
TEST(EaseCurves, OvershootOnlyForBack) {
    for (EaseCurve c : kAllCurves) {
        // Starting from 0 and 1 means that only values outside the range can move these bounds.
        float lo = 0, hi = 1;
        for (int i = 1; i < 100; ++i) {
            float v = easeValue(c, static_cast<float>(i) / 100);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        bool back = c == EaseCurve::BackIn || c == EaseCurve::BackOut || c == EaseCurve::BackInOut;
        // Checks both directions: a back curve must leave the range and any other must not. The
        // margin of 0.01 keeps rounding from counting as overshoot.
        EXPECT_EQ(back, lo < -0.01f || hi > 1.01f) << static_cast<int>(c);
    }
    EXPECT_LT(easeValue(EaseCurve::BackIn, 0.2f), 0);
    EXPECT_GT(easeValue(EaseCurve::BackOut, 0.8f), 1);
}

TEST_F(ActionsTest, EasedActionsMoveAlongTheCurveAndEndExactly) {
    struct Row {
        const char* name;
        // Hides the differing create() signatures, some with a rate and some without, behind one
        // call so that all wrappers share the loop.
        std::function<IntrusivePtr<Action>(IntrusivePtr<Action>)> wrap;
        EaseCurve curve;
        float rate;
    } rows[] = {
        {"EaseIn", [](auto a) { return EaseIn::create(a, 3); }, EaseCurve::In, 3},
        {"EaseOut", [](auto a) { return EaseOut::create(a, 3); }, EaseCurve::Out, 3},
        {"EaseInOut", [](auto a) { return EaseInOut::create(a, 3); }, EaseCurve::InOut, 3},
        {"EaseBounceIn", [](auto a) { return EaseBounceIn::create(a); }, EaseCurve::BounceIn, 1},
        {"EaseBounceOut", [](auto a) { return EaseBounceOut::create(a); }, EaseCurve::BounceOut, 1},
        {"EaseBounceInOut", [](auto a) { return EaseBounceInOut::create(a); }, EaseCurve::BounceInOut, 1},
        {"EaseBackIn", [](auto a) { return EaseBackIn::create(a); }, EaseCurve::BackIn, 1},
        {"EaseBackOut", [](auto a) { return EaseBackOut::create(a); }, EaseCurve::BackOut, 1},
        {"EaseBackInOut", [](auto a) { return EaseBackInOut::create(a); }, EaseCurve::BackInOut, 1},
        {"EaseSineIn", [](auto a) { return EaseSineIn::create(a); }, EaseCurve::SineIn, 1},
        {"EaseSineOut", [](auto a) { return EaseSineOut::create(a); }, EaseCurve::SineOut, 1},
        {"EaseSineInOut", [](auto a) { return EaseSineInOut::create(a); }, EaseCurve::SineInOut, 1},
    };
    for (const Row& r : rows) {
        auto node = runningNode();
        auto eased = r.wrap(MoveTo::create(2, {100, 0}));
        ASSERT_TRUE(eased) << r.name;
        node->runAction(eased);
        // 0.6 s of 2 s is a progress of 0.3. For EaseIn with rate 3 that puts the node at 100 *
        // 0.027 = 2.7.
        manager().update(0.6f);
        EXPECT_NEAR(node->getPositionX(), 100 * easeValue(r.curve, 0.3f, r.rate), 1e-3) << r.name;
        manager().update(2.0f);  // past the end: clamped
        EXPECT_EQ(node->getPositionX(), 100.0f) << r.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << r.name;
    }
}

TEST_F(ActionsTest, RateThatIsNotPositiveFallsBackToLinear) {
    LogCapture logs;
    // Out uses 1 / rate as its exponent, so a rate of 0 would have no usable value; the action is
    // still created, with rate 1 and a log line.
    auto eased = EaseOut::create(MoveBy::create(1, {10, 0}), 0);
    ASSERT_TRUE(eased);
    EXPECT_TRUE(logs.contains("[0]"));
    EXPECT_FLOAT_EQ(eased->getRate(), 1);
    auto node = runningNode();
    node->runAction(eased);
    manager().update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

// Bounce touches 1 early; an eased sequence still fires its instant parts once.
TEST_F(ActionsTest, EasedSequenceFiresInstantsOnce) {
    std::vector<std::string> journal;
    auto node = runningNode();
    // The eased time nears 1 at about 0.36 s, then falls back to 0.75 before climbing again. Time
    // running backwards inside the sequence must not make either note fire a second time.
    node->runAction(EaseBounceOut::create(
        Sequence::create(DelayTime::create(0.5f), note(journal, "mid"), DelayTime::create(0.5f), note(journal, "end"))));
    for (int i = 0; i < 50; ++i) manager().update(0.025f);  // a little past the end: float sums
    EXPECT_EQ(journal, (std::vector<std::string>{"mid", "end"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace bw::testing
