// One frame in which 1,000 routines resume.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/routine/routines.h"

namespace {

constexpr int kRoutines = 1000;
constexpr float kFrame = 1.0f / 30.0f;

// A runtime with one scene and one owner object, on a temporary folder; the process id in its name
// keeps two runs at the same time apart.
struct World {
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    engine::Component* owner = nullptr;

    World() {
        dir = std::filesystem::temp_directory_path() /
              ("stompwalk-routine-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        rt = std::make_unique<engine::Runtime>(engine::Runtime::Options{.assetsRoot = dir, .dataDir = dir});
        rt->scenes.CreateScene("Bench");
        owner = engine::GameObject::New("Wardrobe")->AddComponent<engine::Component>();
    }
    // The Runtime goes before its folder, so it is no longer there to use the files when they are
    // removed.
    ~World() {
        rt.reset();
        std::filesystem::remove_all(dir);
    }
};

engine::Routine EveryFrame(long* resumes) {
    for (;;) {
        ++*resumes;
        co_await engine::NextFrame{};
    }
}

// A wait of zero seconds has to resume once a frame, like NextFrame; the count checked in
// BM_Frame1000Resumes fails otherwise.
engine::Routine EveryWait(long* resumes) {
    for (;;) {
        ++*resumes;
        co_await engine::WaitForSeconds{0.0f};
    }
}

// A whole frame of the runtime, with one object, so that nearly all of it is the resumes.
template <engine::Routine (*Body)(long*)>
void BM_Frame1000Resumes(benchmark::State& state) {
    World w;
    long resumes = 0;
    for (int i = 0; i < kRoutines; ++i)
        engine::StartRoutine(w.owner, Body(&resumes));
    for (auto _ : state)
        w.rt->Frame(kFrame);
    // The 1 is each routine's run up to its first co_await, the rest one resume per timed frame:
    // 10 iterations make 1000 * 11 = 11000. Any other count marks the benchmark as failed, so that
    // no time stands for routines that did not resume.
    if (resumes != kRoutines * (static_cast<long>(state.iterations()) + 1))
        state.SkipWithError("missed resumes");
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK_TEMPLATE(BM_Frame1000Resumes, EveryFrame)->Name("BM_Frame1000Resumes/NextFrame");
BENCHMARK_TEMPLATE(BM_Frame1000Resumes, EveryWait)->Name("BM_Frame1000Resumes/WaitForSeconds0");

// The same frame with no routines, for comparison.
void BM_FrameNoRoutines(benchmark::State& state) {
    World w;
    w.rt->Get<engine::Routines>();
    for (auto _ : state)
        w.rt->Frame(kFrame);
}
BENCHMARK(BM_FrameNoRoutines);

}  // namespace

BENCHMARK_MAIN();
