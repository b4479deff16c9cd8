// Costs of the foundation pieces that run per frame or per XML attribute.
#include <benchmark/benchmark.h>

#include "core/Convert.h"
#include "core/Macros.h"
#include "core/Observer.h"
#include "fsm/FiniteState.h"

namespace {

void BM_StateSwitch(benchmark::State& state) {
    FiniteState::Machine machine;
    machine.add_event(1);
    int activations = 0;
    for (int id = 1; id <= 2; ++id) {
        FiniteState::State* s = machine.add_state(id, [&] { ++activations; });
        s->add_onDeactivateCallBack([&] { --activations; });
        // Event 1 leads from each state to the other (3 - 1 = 2, 3 - 2 = 1), so pushing the same
        // event over and over never runs out of transitions. State 1 names state 2 before the loop
        // has added it, so a transition has to go by id.
        s->add_transition(1, 3 - id);
    }
    machine.start(1);
    for (auto _ : state) machine.push_event(1);
    benchmark::DoNotOptimize(activations);
}
BENCHMARK(BM_StateSwitch);

void BM_ObserverDispatch(benchmark::State& state) {
    struct Tag {};
    Observer<Tag, void(int)> observer;
    int sum = 0;
    // The argument is the number of handlers, 1 or 16; comparing the two rows shows what further
    // handlers add to a dispatch.
    for (int key = 0; key < state.range(0); ++key) observer.add(key, [&sum](int v) { sum += v; });
    for (auto _ : state) observer.pushevent(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ObserverDispatch)->Arg(1)->Arg(16);

void BM_StrToPoint(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(strToPoint("halfbottom:-12.5x20 add:10x0"));
}
BENCHMARK(BM_StrToPoint);

void BM_StrToFloat(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(strToFloat("0.0083333"));
}
BENCHMARK(BM_StrToFloat);

void BM_MacroParse(benchmark::State& state) {
    // Both macros are set once, ahead of the timed loop, so only the substitution around the
    // literal "click" is measured.
    xmlLoader::macros::set("sound_dir", "audio/sound/");
    xmlLoader::macros::set("sound_ext", ".ogg");
    for (auto _ : state) benchmark::DoNotOptimize(xmlLoader::macros::parse("##sound_dir##click##sound_ext##"));
}
BENCHMARK(BM_MacroParse);

}  // namespace
