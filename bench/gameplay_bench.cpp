// Level 20 with the walker striding through it: one physics step, and one whole frame of game logic and
// physics (goal: under 0.5 ms a frame in a release build).
#include <benchmark/benchmark.h>

#include "bench/walking_level.h"
#include "engine/core/files.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

using namespace stompwalk;

namespace {

constexpr int kSettleFrames = 1500;

// A booted game standing at the start of level 20, drags held to the right.
class Level20 : public bench::WalkingLevel {
  public:
    Level20() : WalkingLevel(engine::Files::FindAssetsRoot("", ""), "stompwalk-gameplay-bench", "Level20") {}
};

void BM_Level20PhysicsStep(benchmark::State& state) {
    Level20 level;
    auto& physics = level.rt().Get<engine::Physics>();
    level.rt().time.deltaTime = level.rt().time.fixedDeltaTime;
    for (auto _ : state) {
        level.Drive();
        level.walker()->FixedUpdate();
        physics.Simulate(level.rt().time.fixedDeltaTime);
    }
    state.counters["colliders"] = physics.colliderCount();
}

void BM_Level20Frame(benchmark::State& state) {
    Level20 level;
    for (auto _ : state) {
        level.Drive();
        level.rt().Frame(1.0f / 30.0f);
    }
    state.counters["z"] = level.walker()->transform->position().z;
}

// The same after a lap and a half: every item crushed or burst, its pieces lying where they fell. The
// average of BM_Level20Frame depends on how many frames it runs, since the first thousand or so burst
// everything; this one does not.
void BM_Level20SettledFrame(benchmark::State& state) {
    Level20 level;
    for (int i = 0; i < kSettleFrames; ++i) {
        level.Drive();
        level.rt().Frame(1.0f / 30.0f);
    }
    for (auto _ : state) {
        level.Drive();
        level.rt().Frame(1.0f / 30.0f);
    }
    state.counters["bodies"] = level.rt().Get<engine::Physics>().bodyCount();
    state.counters["simulated"] = level.rt().Get<engine::Physics>().simulatedBodyCount();
}

}  // namespace

BENCHMARK(BM_Level20PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level20Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level20SettledFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
