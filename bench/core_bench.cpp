// Frame overhead of the object tree: idle objects and objects with an Update.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// An idle object carries a component with no frame hooks, as most scene pieces do.
struct Idle : Component {};

template <class C>
void FrameWith1000(benchmark::State& state) {
    Runtime rt(
        {.assetsRoot = "assets", .dataDir = std::filesystem::temp_directory_path() / "stompwalk-bench"});
    rt.log.muted = true;
    rt.scenes.CreateScene("Bench");
    for (int i = 0; i < 1000; ++i)
        GameObject::New("o")->AddComponent<C>();
    rt.Frame(0.0f);
    for (auto _ : state)
        rt.Frame(0.0f);
    state.counters["ns_per_object"] = benchmark::Counter(
        state.iterations() * 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameIdleObjects(benchmark::State& state) {
    FrameWith1000<Idle>(state);
}
void BM_FrameUpdatingObjects(benchmark::State& state) {
    FrameWith1000<Ticker>(state);
}

}  // namespace

BENCHMARK(BM_FrameIdleObjects);
BENCHMARK(BM_FrameUpdatingObjects);
BENCHMARK_MAIN();
