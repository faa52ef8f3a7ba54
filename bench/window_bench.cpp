// Frames per second of level 20 drawn in the window (run it under xvfb-run for Mesa's software renderer):
// the walker walking the level under a held, swaying drag, with the whole frame: events, the game, the
// scene and the canvas drawn, and the picture presented.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "game/boot.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A save that puts the player at level 20.
bool SaveAtLevel(const fs::path& assets, const fs::path& dataDir, int level) {
    std::ifstream in(assets / "Data/PlayerData.json");
    nlohmann::json player = nlohmann::json::parse(in, nullptr, false);
    if (player.is_discarded()) return false;
    player["CurLevelID"] = level;
    player["isFirst"] = false;
    fs::create_directories(dataDir);
    std::ofstream(dataDir / stompwalk::GameManager::kPlayerFile)
        << nlohmann::json{{stompwalk::GameManager::kPlayerKey, player}};
    return true;
}

// Arguments: shadows (0/1), samples per pixel (0: none; a software rasterizer is asked for its samples too),
// and the post pass that smooths edges where there are no samples (0/1). The default look on a software
// rasterizer is {1, 0, 1}.
void BM_WindowLevel20(benchmark::State& state) {
    const fs::path assets = Files::FindAssetsRoot("", "");
    const fs::path dataDir = fs::temp_directory_path() / "stompwalk-window-bench";
    fs::remove_all(dataDir);
    if (!SaveAtLevel(assets, dataDir, 20)) {
        state.SkipWithError("no Data/PlayerData.json in the assets");
        return;
    }
    Runtime rt({.assetsRoot = assets, .dataDir = dataDir, .seed = 1, .headless = false});
    rt.log.muted = true;
    stompwalk::RegisterGame(rt);
    GlRenderer::Options& look = rt.Get<GlRenderer>().options();
    look.shadows = state.range(0) != 0;
    look.samples = int(state.range(1));
    look.multisampleInSoftware = true;
    look.postAntialias = state.range(2) != 0;
    std::string error;
    auto window = Window::Open(rt, WindowOptions{}, error);
    if (!window) {
        state.SkipWithError(("no window (run it under xvfb-run): " + error).c_str());
        return;
    }
    if (!rt.Boot()) {
        state.SkipWithError("the game does not boot");
        return;
    }
    auto frame = [&] {
        window->PollEvents();
        rt.Frame(1.0f / 30.0f);
        window->Present();
    };
    for (int i = 0; i < 90; ++i)
        frame();
    // Hold the track and sway: the walker walks and the items get crushed.
    Input& input = rt.Get<Input>();
    input.InjectTouchDown({360.0f, 400.0f});
    frame();
    long n = 0;
    for (auto _ : state) {
        input.InjectTouchMove({360.0f + 200.0f * std::sin(float(n++) * 0.05f), 400.0f});
        frame();
    }
    const auto& stats = rt.Get<GlRenderer>().stats();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["mesh_parts"] = stats.meshParts;
    state.counters["draw_calls"] = stats.drawCalls;
    window.reset();
    fs::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_WindowLevel20)
    ->ArgNames({"shadows", "samples", "fxaa"})
    ->Args({1, 4, 0})
    ->Args({1, 0, 1})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_MAIN();
