// A typical confirmation dialog (a nine-piece panel, three labels, two buttons) built
// from a warm document and picture cache and pushed onto a running scene, per dialog,
// against the same tree of plain nodes (the builder's floor).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchPackage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "scenes/DialogConfirm.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"

namespace {

// With plain set, the lambda turns each child's type into "node" while names, positions and the
// other attributes stay, so the two documents differ only in those types. The root keeps layerext
// in both, because enterAndClose() needs a bw::Layer from either.
std::string dialogText(bool plain) {
    auto type = [plain](const char* kind) { return std::string(plain ? "node" : kind); };
    std::string xml = R"(<dialog type="layerext" name="confirm" pos="frame:0x0"><children>)";
    xml += R"(<node type=")" + type("panel") + R"(" name="back" folder="images/panel_" size="600x360" center="0.5x0.5"/>)";
    xml += R"(<node type=")" + type("text") + R"(" name="title" text="Restart" pos="0x120" strech="500x60:min"/>)";
    xml += R"(<node type=")" + type("text") + R"(" name="question" text="Restart the game now?" pos="0x20" textwidth="480"/>)";
    xml += R"(<node type=")" + type("text") + R"(" name="hint" text="Progress is kept" pos="0x-50"/>)";
    xml += R"(<node type=")" + type("menu") + R"(" name="menu"><children>)";
    xml += R"(<node type=")" + type("menuitem") + R"(" name="ok" imageN="images/square.png" callback="ok" pos="-120x-130"/>)";
    xml += R"(<node type=")" + type("menuitem") + R"(" name="cancel" imageN="images/square.png" callback="cancel" pos="120x-130"/>)";
    xml += "</children></node></children></dialog>";
    return xml;
}

class Fixture {
public:
    Fixture() {
        const std::string dir = benchsupport::scratchFolder();
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before a benchmark loads them. The names are appended directly, so
        // scratchFolder() has to return a path ending in a slash.
        std::ofstream(dir + "dialog.xml") << dialogText(false);
        std::ofstream(dir + "plain.xml") << dialogText(true);
        bw::FileUtils::instance().setSearchPaths({dir, std::string(BW_TEST_FIXTURES) + "/scenes/"});
        bw::setLogSink([](const std::string&) {});
        scene = SmartScene::create(bw::Layer::create().get());
        bw::Director::instance().runWithScene(scene.get());
        bw::Director::instance().step(0);
    }
    IntrusivePtr<SmartScene> scene;
};

Fixture& fixture() {
    // Built on the first call and shared by both benchmarks, which therefore push onto the same
    // running scene.
    static Fixture f;
    return f;
}

template <class Build>
void enterAndClose(benchmark::State& state, Build build) {
    SmartScene& scene = *fixture().scene;
    for (auto _ : state) {
        IntrusivePtr<bw::Layer> dialog = build();
        scene.pushLayer(dialog.get(), true, false);
        benchmark::DoNotOptimize(dialog.get());
        state.PauseTiming();
        // The dialog is taken off with the timer paused, so the figure covers the build and the
        // push alone. Without the removal each pass would leave one more dialog on the shared
        // scene.
        dialog->removeFromParent();
        bw::Director::instance().step(1);  // lets the shadow go
        state.ResumeTiming();
    }
}

void BM_DialogConfirm(benchmark::State& state) {
    fixture();
    enterAndClose(state, [] { return IntrusivePtr<bw::Layer>(DialogConfirm::create("dialog.xml", "bench", false)); });
}
BENCHMARK(BM_DialogConfirm);

void BM_PlainNodeTree(benchmark::State& state) {
    fixture();
    // Goes straight to the loader, without DialogConfirm, so the gap between the two rows holds
    // that class's own work as well as the cost of the typed nodes.
    enterAndClose(state, [] { return bw::dynamic_pointer_cast<bw::Layer>(xmlLoader::load_node("plain.xml")); });
}
BENCHMARK(BM_PlainNodeTree);

}  // namespace
