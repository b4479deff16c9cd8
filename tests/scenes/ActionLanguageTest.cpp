// The action language: texts to action structures and durations, ranges, the frame
// lists of Animate, and texts that must build nothing instead of something broken.
#include <filesystem>
#include <functional>
#include <set>
#include <typeinfo>

#include "SceneTestSupport.h"
#include "engine/Actions.h"
#include "engine/TextureCache.h"
#include "storage/TempDir.h"
#include "scenes/ActionParser.h"
#include "scenes/NodeActions.h"

namespace {

using ActionLanguageTest = SceneTest;

// The cast also accepts classes derived from T and gives false for a null action. Each instance is
// a plain function, so the table below can name it as the kind it expects.
template <class T>
bool is(const IntrusivePtr<bw::Action>& a) {
    return dynamic_cast<T*>(a.get()) != nullptr;
}

// Gives -1 when the action cannot be seen as a timed one. RepeatForever is such a case, while
// instant actions such as Show report 0.
float duration(const IntrusivePtr<bw::Action>& a) {
    auto timed = bw::asTimed(a);
    return timed ? timed->getDuration() : -1;
}

// For a row that builds nothing, seconds is not looked at, since the loop goes on to the next row
// before it compares durations.
struct Row {
    const char* text;
    std::function<bool(const IntrusivePtr<bw::Action>&)> kind;  // null: builds nothing
    float seconds;                                              // -1: endless
};

// Durations follow the structure: a Sequence adds its parts, 0.3 + 0.2 = 0.5, a Spawn lasts as
// long as its longest part, 0.5 of 0.3 and 0.5, and a Repeat multiplies, 3 * 1 = 3. Text after the
// closing bracket of the outer action is ignored, so DelayTime[1]ignored[2] lasts 1 s.
TEST_F(ActionLanguageTest, TextsBuildTheirStructureAndDuration) {
    // The repeat limit is on the total, not on one count: nested counts multiply, so 100 * 100 =
    // 10000 still builds and 1000 * 11 = 11000 does not. Two instant repeats of 5000 side by side
    // in a Sequence come to 10000 and build as well.
    const Row rows[] = {
        {"DelayTime[0.5]", is<bw::DelayTime>, 0.5f},
        {" Sequence [ MoveBy[0.3,0,20] ,\n\tFadeOut[0.2]\r ]", is<bw::Sequence>, 0.5f},
        {"Spawn[FadeIn[0.3],ScaleTo[0.5,1,1]]", is<bw::Spawn>, 0.5f},
        {"DelayTime[1]ignored[2]", is<bw::DelayTime>, 1},
        {"ScaleBy[1,2,2]", is<bw::ScaleBy>, 1},
        {"SkewTo[1,10,0]", is<bw::SkewTo>, 1},
        {"SkewBy[1,10,0]", is<bw::SkewBy>, 1},
        {"MoveTo[2,1,1]", is<bw::MoveTo>, 2},
        {"RotateTo[1,90]", is<bw::RotateTo>, 1},
        {"RotateBy[1,90]", is<bw::RotateBy>, 1},
        {"JumpBy[1,10,0,5,2]", is<bw::JumpBy>, 1},
        {"JumpTo[1,10,0,5,2]", is<bw::JumpTo>, 1},
        {"Blink[1,3]", is<bw::Blink>, 1},
        {"FadeTo[2,128]", is<bw::FadeTo>, 2},
        {"FadeTo[2,999]", is<bw::FadeTo>, 2},
        {"TintTo[1,255,0,0]", is<bw::TintTo>, 1},
        {"TintBy[1,-10,0,10]", is<bw::TintBy>, 1},
        {"Repeat[DelayTime[1],3]", is<bw::Repeat>, 3},
        {"RepeatForever[RotateBy[1,360]]", is<bw::RepeatForever>, -1},
        {"EaseIn[MoveBy[2,1,1],2]", is<bw::EaseIn>, 2},
        {"EaseOut[MoveBy[2,1,1],2]", is<bw::EaseOut>, 2},
        {"EaseInOut[MoveBy[2,1,1],2]", is<bw::EaseInOut>, 2},
        {"BounceIn[DelayTime[1]]", is<bw::EaseBounceIn>, 1},
        {"BounceOut[DelayTime[1]]", is<bw::EaseBounceOut>, 1},
        {"BounceInOut[DelayTime[1]]", is<bw::EaseBounceInOut>, 1},
        {"BackIn[DelayTime[1]]", is<bw::EaseBackIn>, 1},
        {"BackOut[DelayTime[1]]", is<bw::EaseBackOut>, 1},
        {"BackInOut[DelayTime[1]]", is<bw::EaseBackInOut>, 1},
        {"SineIn[DelayTime[1]]", is<bw::EaseSineIn>, 1},
        {"SineOut[DelayTime[1]]", is<bw::EaseSineOut>, 1},
        {"SineInOut[DelayTime[1]]", is<bw::EaseSineInOut>, 1},
        {"Show[]", is<bw::Show>, 0},
        {"Hide[]", is<bw::Hide>, 0},
        {"RemoveSelf[]", is<bw::RemoveSelf>, 0},
        {"Enable[]", is<ActionEnable>, 0},
        {"Disable[]", is<ActionDisable>, 0},
        {"Animate[1,[indexes:anim/walk_.png,01:03]]", is<bw::Animate>, 1},
        {"Animate[0.5,[folder:anim/,frames:walk_01.png,walk_02.png]]", is<bw::Animate>, 0.5f},
        {"Animate[1,frames:anim/walk_01.png,anim/walk_02.png]", is<bw::Animate>, 1},
        // Parts that build nothing are left out, in a Spawn as in a Sequence.
        {"Sequence[Nope[1],DelayTime[1]]", is<bw::Sequence>, 1},
        {"Spawn[Nope[1],DelayTime[1],MoveBy[1]]", is<bw::Spawn>, 1},
        // Nothing to build from.
        {"Show", nullptr, 0},
        {"Nope[1]", nullptr, 0},
        {"", nullptr, 0},
        {"Sequence[]", nullptr, 0},
        {"Spawn[]", nullptr, 0},
        {"Sequence[Nope[1],Hide]", nullptr, 0},
        {"EaseIn[Nope[1],2]", nullptr, 0},
        {"BounceOut[]", nullptr, 0},
        {"RepeatForever[Nope[]]", nullptr, 0},
        {"Repeat[Nope[],3]", nullptr, 0},
        {"RepeatForever[RepeatForever[RotateBy[1,1]]]", nullptr, 0},
        // Counts that would divide by zero or repeat nothing.
        {"Repeat[DelayTime[1],0]", nullptr, 0},
        {"Repeat[DelayTime[1],-2]", nullptr, 0},
        // Counts that would stall a frame: every repetition a frame passes over is run,
        // an instant one's all in the first frame.
        {"Repeat[Show[],10000]", is<bw::Repeat>, 0},
        {"Repeat[Repeat[DelayTime[0.001],100],100]", is<bw::Repeat>, 10},
        {"Repeat[Show[],10001]", nullptr, 0},
        {"Repeat[Show[],2000000000]", nullptr, 0},
        {"Repeat[Repeat[Show[],1000],11]", nullptr, 0},
        {"Sequence[Repeat[Show[],5000],Repeat[Show[],5000]]", is<bw::Sequence>, 0},
        {"Blink[1,0]", nullptr, 0},
        {"Blink[1,-1]", nullptr, 0},
        {"Animate[1,[frames:]]", nullptr, 0},
        {"Animate[1,[indexes:anim/walk_.png]]", nullptr, 0},
        {"Animate[1,[walk_01.png]]", nullptr, 0},
        {"Animate[1,[frames:anim/none.png]]", nullptr, 0},
        // Missing, empty or unreadable arguments reject the action.
        {"MoveBy[1,2]", nullptr, 0},
        {"MoveBy[1,,2]", nullptr, 0},
        {"MoveBy[a,1,2]", nullptr, 0},
        {"JumpTo[1,10,0,5]", nullptr, 0},
        {"EaseIn[DelayTime[1]]", nullptr, 0},
        {"Repeat[DelayTime[1]]", nullptr, 0},
        {"Animate[1]", nullptr, 0},
        // Brackets that never close.
        {"MoveBy[1,2,3", nullptr, 0},
        {"Sequence[DelayTime[1],Show[]", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row captures its own log, so a line logged for an earlier row cannot satisfy the
        // check of this one.
        bw::LogCapture log;
        IntrusivePtr<bw::Action> action = xmlLoader::load_action(row.text);
        // A std::function made from nullptr is empty and tests as false. Calling it would throw
        // std::bad_function_call, so these rows must leave the loop body before kind is used.
        if (!row.kind) {
            EXPECT_FALSE(action);
            EXPECT_TRUE(log.contains("xmlLoader: action [")) << "the reason is logged";
            continue;
        }
        // A failed ASSERT leaves the whole test, so the rows after it are not run. The trace above
        // names the text that stopped it.
        ASSERT_TRUE(action);
        EXPECT_TRUE(row.kind(action));
        EXPECT_NEAR(duration(action), row.seconds, 1e-5f);
    }
}

TEST_F(ActionLanguageTest, RangesDrawWithinTheirBounds) {
    // One draw could fall inside the range by luck, so the text is built 50 times. The lower bound
    // may be drawn, the upper one may not.
    for (int i = 0; i < 50; ++i) {
        float d = duration(xmlLoader::load_action("DelayTime[0.5..1.5]"));
        EXPECT_GE(d, 0.5f);
        EXPECT_LT(d, 1.5f);
    }
    // A draw of 2.7 becomes a count of 2, and with the upper bound excluded 3 is not reached. The
    // result is therefore two delays of 1 s on every run, in spite of the random draw.
    float repeated = duration(xmlLoader::load_action("Repeat[DelayTime[1],2..3]"));
    EXPECT_NEAR(repeated, 2, 1e-5f) << "an int range is drawn and truncated";
}

// A text parsed once is handed out again as a copy: each use has its own action, and one
// that runs leaves the next copy fresh. Ranges still draw anew on every build, and a macro
// that changes gives the new text.
TEST_F(ActionLanguageTest, ATextBuiltAgainIsAFreshCopyOfTheFirst) {
    const char* text = "Sequence[DelayTime[0.25],MoveBy[0.5,10,0]]";
    auto first = bw::asTimed(xmlLoader::load_action(text));
    auto second = bw::asTimed(xmlLoader::load_action(text));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    IntrusivePtr<bw::Node> node = bw::Node::create();
    // Of the 0.5 s stepped, 0.25 s go to the delay and 0.25 s to the move. That is half of the
    // move's 0.5 s, so the node stands at 5 of its 10 units.
    first->startWithTarget(node.get());
    first->step(0.0f);
    first->step(0.5f);
    // Built while the first action is partway through. It must have the full 0.25 + 0.5 = 0.75 s,
    // which shows that the progress of a running action does not reach the kept text.
    auto third = bw::asTimed(xmlLoader::load_action(text));
    EXPECT_NEAR(third->getDuration(), 0.75f, 1e-5f);
    EXPECT_FALSE(third->isDone());
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);  // only the first one moved it
    // The set keeps distinct values only, so more than one entry means the range was drawn again
    // and not frozen at the first build.
    std::set<float> drawn;
    for (int i = 0; i < 20; ++i) drawn.insert(duration(xmlLoader::load_action("DelayTime[0.5..1.5]")));
    EXPECT_GT(drawn.size(), 1u);
    // The text handed in is the same both times and only the macro's value differs. A copy kept
    // under the unexpanded text would still last 2 s after the change to 3.
    setMacro("test_delay", "2");
    EXPECT_NEAR(duration(xmlLoader::load_action("DelayTime[##test_delay##]")), 2, 1e-5f);
    setMacro("test_delay", "3");
    EXPECT_NEAR(duration(xmlLoader::load_action("DelayTime[##test_delay##]")), 3, 1e-5f);
}

TEST_F(ActionLanguageTest, MacrosAreExpandedAfterSpacesAreRemoved) {
    setMacro("test_delay", "2");
    EXPECT_NEAR(duration(xmlLoader::load_action("DelayTime[ ##test_delay## ]")), 2, 1e-5f);
}

TEST_F(ActionLanguageTest, MissingFrameIsLoggedByName) {
    bw::LogCapture log;
    // The first picture exists and the second does not. One missing frame rejects the whole
    // animation instead of shortening it to a single frame.
    EXPECT_FALSE(xmlLoader::load_action("Animate[1,[frames:anim/walk_01.png,anim/none.png]]"));
    EXPECT_TRUE(log.contains("cannot create animation. Path [anim/none.png]."));
}

// An animation text is kept like any other, but only while the pictures stay as they
// were; one that missed a picture tells so on every build and builds once the picture is
// there, also when it was written behind the game's back (and the file lookup told so).
TEST_F(ActionLanguageTest, AnimationTextsFollowThePictures) {
    // This folder starts empty and is put on the search path, so late/walk.png has a place to
    // appear in later while the first builds cannot find it.
    TempDir late;
    bw::FileUtils::instance().addSearchPath(late.path());
    const char* text = "Animate[0.2,[frames:anim/walk_01.png,late/walk.png]]";
    // The second round shows that a failed build is not kept as a silent empty result: the text is
    // tried again and the missing picture is named again.
    for (int build = 0; build < 2; ++build) {
        bw::LogCapture log;
        EXPECT_FALSE(xmlLoader::load_action(text)) << "build " << build;
        EXPECT_TRUE(log.contains("cannot create animation. Path [late/walk.png].")) << "build " << build;
    }
    // copy_file does not make parent folders, so the folder has to exist before the picture is
    // copied into it.
    std::filesystem::create_directories(late.file("late"));
    std::filesystem::copy_file(std::string(BW_TEST_FIXTURES) + "/scenes/anim/walk_02.png", late.file("late/walk.png"));
    {
        bw::LogCapture log;
        EXPECT_FALSE(xmlLoader::load_action(text)) << "the lookup still keeps its miss";
    }
    // Until this call the file lookup goes on answering with the miss it remembered, although the
    // picture is on disk. After it the same text builds.
    bw::FileUtils::instance().noteFilesChanged();

    // Builds the text anew on each call and returns the frames in a vector of counted pointers, so
    // they outlive the action that is dropped here. A failed build gives an empty vector, which
    // the size checks below turn into a failure.
    auto frames = [&] {
        const IntrusivePtr<bw::Action> action = xmlLoader::load_action(text);
        auto* animate = dynamic_cast<bw::Animate*>(action.get());
        return animate ? animate->getAnimation()->getFrames() : std::vector<IntrusivePtr<bw::SpriteFrame>>{};
    };
    const auto first = frames();
    ASSERT_EQ(first.size(), 2u) << "the picture is found now";
    EXPECT_EQ(frames()[1]->getTexture(), first[1]->getTexture()) << "kept while the pictures stay";
    // The first list still holds its frames here, so the texture they had can be compared with the
    // one of the next build. A different texture proves that the kept animation was not simply
    // copied again.
    bw::TextureCache::instance().removeTextureForKey("late/walk.png");
    const auto fresh = frames();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh[1]->getTexture(), first[1]->getTexture()) << "a dropped picture is read afresh";
}

TEST_F(ActionLanguageTest, AnimateShowsEachFrameForAnEqualShare) {
    auto action = xmlLoader::load_action("Animate[0.9,[indexes:anim/walk_.png,1:3]]");
    ASSERT_FALSE(action) << "indexes are zero-padded to the longest index text: walk_1.png does not exist";
    // Both ends are two characters long, so the names become walk_01.png to walk_03.png. Three
    // frames share 0.9 s, which gives 0.3 s each.
    action = xmlLoader::load_action("Animate[0.9,[indexes:anim/walk_.png,01:03]]");
    ASSERT_TRUE(action);
    auto* animate = dynamic_cast<bw::Animate*>(action.get());
    ASSERT_TRUE(animate);
    EXPECT_EQ(animate->getAnimation()->getFrameCount(), 3u);
    EXPECT_NEAR(animate->getAnimation()->getDelayPerFrame(), 0.3f, 1e-5f);
}

TEST_F(ActionLanguageTest, DeepNestingBuildsNothingInsteadOfExhaustingTheStack) {
    std::string text;
    // The brackets are balanced, 5000 open and 5000 closed around a valid action, so the text is
    // refused for its depth and not for a missing bracket.
    for (int i = 0; i < 5000; ++i) text += "Sequence[";
    text += "DelayTime[1]";
    for (int i = 0; i < 5000; ++i) text += "]";
    bw::LogCapture log;
    EXPECT_FALSE(xmlLoader::load_action(text));
}

// Here the list stands alone, without the Animate action around it, and names holds the expected
// file names in the order they are shown.
struct FramesRow {
    const char* list;
    std::vector<std::string> names;
};

TEST_F(ActionLanguageTest, FrameListsExpandToNames) {
    // An index goes in front of the extension, or at the end when there is none, and is padded to
    // the longest index text: 1,10 gives a01 and a10. A range may run downwards, so 3:1 gives 3,
    // 2, 1. The folder is put before each name, and a closing bracket left at the end is dropped.
    const FramesRow rows[] = {
        {"indexes:walk_.png,01:03", {"walk_01.png", "walk_02.png", "walk_03.png"}},
        {"indexes:a.png,3:1", {"a3.png", "a2.png", "a1.png"}},
        {"indexes:a.png,1,10", {"a01.png", "a10.png"}},
        {"indexes:a.png,2,7:8", {"a2.png", "a7.png", "a8.png"}},
        {"indexes:noext,1", {"noext1"}},
        {"[folder:units/,frames:x.png,y.png]", {"units/x.png", "units/y.png"}},
        {"frames:x.png]", {"x.png"}},
        {"[folder:f/,indexes:i.png,9:10]", {"f/i09.png", "f/i10.png"}},
    };
    for (const FramesRow& row : rows) {
        std::vector<std::string> names;
        std::string error;
        EXPECT_TRUE(xmlLoader::animationFrameNames(row.list, names, error)) << row.list << ": " << error;
        EXPECT_EQ(names, row.names) << row.list;
    }
    // The four ways to fail are a list without a keyword, no index at all, an index that is no
    // number and a range that is too long. Each must also give a reason in error.
    for (const char* bad : {"walk.png", "indexes:", "indexes:a.png,x:3", "indexes:a.png,1:999999"}) {
        std::vector<std::string> names;
        std::string error;
        EXPECT_FALSE(xmlLoader::animationFrameNames(bad, names, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(ActionLanguageTest, ArgumentsSplitOutsideBrackets) {
    // The comma in B[c,d] belongs to the nested action, so the text has three arguments and not
    // four. An empty text gives one empty argument, not an empty list.
    EXPECT_EQ(xmlLoader::splitActionArguments("a,B[c,d],e"), (std::vector<std::string>{"a", "B[c,d]", "e"}));
    EXPECT_EQ(xmlLoader::splitActionArguments(""), (std::vector<std::string>{""}));
}

TEST_F(ActionLanguageTest, ActionFromElementAndFile) {
    // The this-> is needed: the new variable has the same name as the fixture's method and hides
    // it within its own initializer.
    auto element = this->element(R"(<a value="DelayTime[2]"/>)");
    EXPECT_NEAR(duration(xmlLoader::load_action(element)), 2, 1e-5f);
    bw::LogCapture log;
    EXPECT_FALSE(xmlLoader::load_action_from_file("ini/nosuch.xml"));
    EXPECT_TRUE(log.contains("cannot load xmlfile by path [ini/nosuch.xml]"));
}

}  // namespace
