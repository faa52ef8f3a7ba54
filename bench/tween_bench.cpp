// One advance of 1,000 running tweens, the cost the Tweens phase adds to a frame, by kind of tween.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_kinds.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 30.0f;

struct World {
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<engine::GameObject*> objects;
    // Float tweens keep pointers to these elements, so the vector has its full size from the start
    // and is never resized.
    std::vector<float> alpha = std::vector<float>(kTweens, 0.0f);

    World() {
        dir =
            std::filesystem::temp_directory_path() / ("stompwalk-tween-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        rt = std::make_unique<engine::Runtime>(engine::Runtime::Options{.assetsRoot = dir, .dataDir = dir});
        rt->scenes.CreateScene("Bench");
        // Items sit under a moved parent, as pooled objects do, so world-space tweens pay for the hierarchy.
        engine::GameObject* root = engine::GameObject::New("ObjectPool");
        root->transform->SetLocalPosition(engine::Vector3(0.0f, 1.0f, -13.5f));
        for (int i = 0; i < kTweens; ++i)
            objects.push_back(engine::GameObject::New("Item", root->transform));
    }
    ~World() {
        // The runtime goes first, while its folder and alpha, which its tweens point into, still
        // exist. Left to member order, alpha would be destroyed before it.
        rt.reset();
        std::filesystem::remove_all(dir);
    }
};

// The order matters: kMixed picks a kind by i % 4, so the first four values are the ones it mixes.
enum Kind { kLocalMove, kWorldAxisMove, kRotate, kScale, kFloat, kShake, kMixed };

engine::Tween Make(World& w, int kind, int i) {
    engine::Transform* t = w.objects[static_cast<std::size_t>(i)]->transform;
    float* a = &w.alpha[static_cast<std::size_t>(i)];
    // Item 6 gives 6 % 4 = 2, which is kRotate; over 1,000 items each of the four kinds gets 250.
    // Float and shake tweens stay out of the mix.
    if (kind == kMixed) kind = i % 4;
    switch (kind) {
        case kLocalMove:
            return engine::tween::MoveLocal(t, engine::Vector3(1.0f, 2.0f, 3.0f), 1.0f);
        case kWorldAxisMove:
            return engine::tween::MoveY(t, 40.0f, 4.0f);
        case kRotate:
            return engine::tween::RotateLocal(t, engine::Vector3(0.0f, 90.0f, 0.0f), 0.3f);
        case kScale:
            return engine::tween::Scale(t, 2.0f, 0.5f);
        case kFloat:
            // Both lambdas copy the pointer a, not a reference to it, because they are called long
            // after Make has returned.
            return engine::tween::Float(
                engine::TweenTarget::Of(t), [a] { return *a; }, [a](float v) { *a = v; }, 1.0f, 0.5f);
        default:
            return engine::tween::ShakePosition(t, 1.0f);
    }
}

// Endless yoyo loops, so that every advance of the measurement finds all of them running.
void BM_Advance1000(benchmark::State& state, Kind kind) {
    World w;
    // Legs end during the measurement: a rotation of 0.3 s at 1/30 s a step turns back about every
    // 9 advances, so the time includes loop turns as well as plain steps.
    for (int i = 0; i < kTweens; ++i)
        Make(w, kind, i).SetLoops(-1, engine::LoopType::Yoyo);
    auto& tweens = w.rt->Get<engine::Tweens>();
    // Called directly rather than through Frame, so no other phase of a frame is timed.
    for (auto _ : state)
        tweens.Advance(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK_CAPTURE(BM_Advance1000, LocalMove, kLocalMove);
BENCHMARK_CAPTURE(BM_Advance1000, WorldAxisMoveUnderParents, kWorldAxisMove);
BENCHMARK_CAPTURE(BM_Advance1000, RotateLocal, kRotate);
BENCHMARK_CAPTURE(BM_Advance1000, Scale, kScale);
BENCHMARK_CAPTURE(BM_Advance1000, Float, kFloat);
BENCHMARK_CAPTURE(BM_Advance1000, Shake, kShake);
BENCHMARK_CAPTURE(BM_Advance1000, Mixed, kMixed);

}  // namespace

BENCHMARK_MAIN();
