// Cost of turning a tree of sprites into the draw list: the visit (transforms, quads) plus
// the end of frame (sorting by global z, clip commands).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace bw;

namespace {

// 5,000 sprites in 50 groups of 100, like units and decorations on a battle map; every
// tenth sprite has its own global z, and optionally every group is clipped.
IntrusivePtr<Node> buildTree(int sprites, bool withGlobalZ, bool clipped) {
    FileUtils::instance().addSearchPath(std::string(BW_TEST_FIXTURES) + "/engine/render/");
    IntrusivePtr<Texture> texture = TextureCache::instance().addImage("sprite.png");
    auto root = Node::create();
    const int perGroup = 100;
    IntrusivePtr<Node> group;
    for (int i = 0; i < sprites; ++i) {
        if (i % perGroup == 0) {
            group = clipped ? IntrusivePtr<Node>(ClippingNode::create(Rect(0, 0, 1024, 768)))
                            : Node::create();
            group->setPosition(static_cast<float>(i % 7) * 10, static_cast<float>(i % 5) * 10);
            root->addChild(group.get(), i / perGroup);
        }
        auto s = Sprite::createWithTexture(texture.get());
        s->setPosition(static_cast<float>((i * 37) % 1024), static_cast<float>((i * 91) % 768));
        s->setRotation(static_cast<float>(i % 360));
        if (withGlobalZ && i % 10 == 0) s->setGlobalZOrder(static_cast<float>(i % 3));
        group->addChild(s.get(), -(i * 91) % 768);
    }
    return root;
}

void runVisit(benchmark::State& state, bool withGlobalZ, bool clipped) {
    const int sprites = static_cast<int>(state.range(0));
    IntrusivePtr<Node> root = buildTree(sprites, withGlobalZ, clipped);
    RecordingRenderer renderer;
    renderer.render(*root);  // first frame sorts the children once
    for (auto _ : state) {
        renderer.render(*root);
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    state.counters["commands"] = static_cast<double>(renderer.commands().size());
    state.SetItemsProcessed(state.iterations() * sprites);
}

void BM_VisitSprites(benchmark::State& state) { runVisit(state, false, false); }
void BM_VisitSpritesWithGlobalZ(benchmark::State& state) { runVisit(state, true, false); }
void BM_VisitSpritesClippedGroups(benchmark::State& state) { runVisit(state, true, true); }

}  // namespace

BENCHMARK(BM_VisitSprites)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitSpritesWithGlobalZ)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitSpritesClippedGroups)->Arg(5000)->Unit(benchmark::kMicrosecond);
