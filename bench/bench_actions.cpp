// Cost of one frame of the action manager: 10,000 running nodes, each with
// Sequence[MoveBy, FadeOut]. Arg 0 measures frames inside the MoveBy part, arg 1 frames
// inside the FadeOut part (the move is over after the first frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace {

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60;

void BM_ActionManagerFrame(benchmark::State& state) {
    using namespace bw;
    ActionManager& manager = Director::instance().getActionManager();
    manager.removeAllActions();
    auto root = Scene::create();
    root->onEnter();
    // Long parts, so no action finishes while the benchmark runs.
    const float moveSeconds = state.range(0) == 0 ? 1e6f : kFrame / 2;
    for (int i = 0; i < kNodes; ++i) {
        auto node = Node::create();
        root->addChild(node.get());
        node->runAction(Sequence::create(MoveBy::create(moveSeconds, {100, 50}), FadeOut::create(1e6f)));
    }
    manager.update(kFrame);  // settle into the measured phase
    for (auto _ : state) manager.update(kFrame);
    state.SetItemsProcessed(state.iterations() * kNodes);
    root->onExit();
    root->cleanup();
}
BENCHMARK(BM_ActionManagerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
