// ActionText counting on a label, and the Enable/Disable actions.
#include "SceneTestSupport.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "scenes/NodeActions.h"

namespace {

using ActionTextTest = SceneTest;

// Each row runs its own action on a new label. The label shows initial before the action starts,
// atHalf after 0.5 s and atEnd after the full second.
struct Row {
    IntrusivePtr<ActionText> action;
    std::string initial;
    std::string atHalf;
    std::string atEnd;
};

TEST_F(ActionTextTest, CountsFromTheStartValueToTheEnd) {
    // The last row counts from the label's own 40: 40 + (100 - 40) * 0.5 = 70. With false as the
    // fourth argument the value keeps its fraction, so halfway from 0 to 1 reads 0.5.
    const Row rows[] = {
        {ActionText::create(1.f, 0.f, 100.f), "", "50", "100"},
        {ActionText::create(1.f, 0.f, 100.f, true, "x"), "", "x50", "x100"},
        {ActionText::create(1.f, 0.f, 100.f, true, "", " gold"), "", "50 gold", "100 gold"},
        {ActionText::create(1.f, 0.f, 1.f, false), "", "0.5", "1"},
        {ActionText::create(1.f, 10.f, 0.f), "", "5", "0"},
        // Without a given start the label's own text is the start.
        {ActionText::create(1.f, 100.f), "40", "70", "100"},
    };
    for (const Row& row : rows) {
        auto label = bw::Label::create();
        label->setString(row.initial);
        auto scene = run(label.get());
        label->runAction(row.action);
        step(0.5f);
        EXPECT_EQ(label->getString(), row.atHalf);
        step(0.5f);
        EXPECT_EQ(label->getString(), row.atEnd);
        // Every row runs a scene of its own, so the director is reset before the next row starts
        // one.
        bw::Director::instance().reset();
    }
}

TEST_F(ActionTextTest, NonLabelsAreLeftAlone) {
    auto node = bw::Node::create();
    auto scene = run(node.get());
    node->runAction(ActionText::create(1.f, 0.f, 100.f));
    // 0.5 + 0.6 passes the action's one second, so it must have ended and left the node although
    // there was no label to write to.
    step(0.5f);
    step(0.6f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTextTest, EnableAndDisableGoThroughTheEnabledProperty) {
    auto item = bw::MenuItem::create();
    auto scene = run(item.get());
    item->runAction(ActionDisable::create());
    step(0);
    EXPECT_FALSE(item->isEnabled());
    // One step of 0.2 s passes the 0.1 s delay, so Enable runs within that same step.
    item->runAction(xmlLoader::load_action("Sequence[DelayTime[0.1],Enable[]]"));
    step(0.2f);
    EXPECT_TRUE(item->isEnabled());
}

}  // namespace
