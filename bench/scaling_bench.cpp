// How a frame's cost grows with the items on a track: a flat track with 10, 100, 400 or 1,600 items, the
// walker standing at the start or striding along (restarted before the auto-walk marker, as in
// gameplay_bench). The items stand in rows beside the two foot lanes, so none is ever crushed and every
// frame does the same work: each item is a live object with its trigger in the physics world, its frame
// callbacks and its transforms. The cost per item should stay flat from 10 to 1,600.
//
//   scaling_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/walking_level.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/boot.h"
#include "gameplay/player_controller.h"

using namespace stompwalk;

namespace {

constexpr float kTrackX = 2.8f;
constexpr float kTile = 22.0f;
constexpr float kSeam = 0.5f;
constexpr float kAutoWalkZ = 127.0f;
constexpr float kEndZ = 172.0f;
// Items: rows from z = 0 to 120 and columns from 4 units off the centre line (the feet pass within 2 of
// it), alternating sides, `spacing` apart both ways. The real levels never put two items closer than 6
// (a piano beside a diamond; most stand 11.3 apart): that is the layout measured. At 2.5 apart (the dense
// row) each item's trigger overlaps its neighbours' hidden kinematic parts, about ten trigger pairs an item
// that no level has.
constexpr float kRowsLength = 120.0f;
constexpr float kSpacing = 6.0f;
constexpr float kDenseSpacing = 2.5f;
constexpr float kLaneClearance = 4.0f;
constexpr int kWarmUpFrames = 30;

int Rows(float spacing) {
    return static_cast<int>(kRowsLength / spacing) + 1;
}

nlohmann::json Placement(const std::string& tmpl, const std::string& name, float x, float z,
                         nlohmann::json fields = nullptr) {
    nlohmann::json p = {{"template", tmpl}, {"name", name}, {"position", {x, 0.0f, z}}};
    if (!fields.is_null()) p["fields"] = std::move(fields);
    return p;
}

std::string ShortName(const std::string& kind) {
    return kind.substr(kind.find('/') + 1);
}

// The scene "Scaling": the track, its markers and `items` items of every registered kind in turn.
nlohmann::json ScalingScene(int items, float spacing, const std::vector<std::string>& kinds) {
    const int rows = Rows(spacing);
    const int columns = (items + 2 * rows - 1) / (2 * rows);
    const float width = 2.0f * (kLaneClearance + spacing * static_cast<float>(columns)) + 2.0f;
    nlohmann::json objects = nlohmann::json::array();
    for (float z = -40.5f; z < kEndZ + kTile; z += kTile - kSeam)
        objects.push_back(
            Placement("Track/Ground", "Ground", kTrackX, z, {{"length", kTile}, {"width", width}}));
    for (int i = 0; i < items; ++i) {
        const int row = i % rows;
        const int k = i / rows;
        const float side = k % 2 ? 1.0f : -1.0f;
        const float x = kTrackX + side * (kLaneClearance + spacing * static_cast<float>(k / 2));
        const std::string& kind = kinds[static_cast<size_t>(i) % kinds.size()];
        objects.push_back(Placement(kind, ShortName(kind), x, spacing * static_cast<float>(row),
                                    {{"Offset", 0.2f}, {"IsEmoji", false}}));
    }
    objects.push_back(Placement("Track/AutoWalk", "TAuto", kTrackX, kAutoWalkZ));
    objects.push_back(Placement("Track/End", "T_end", kTrackX, kEndZ));
    return {{"settings", {{"MaxMoveRate", 1.5f}}}, {"objects", objects}};
}

// The game's assets with one more scene: every entry linked from the real folder, Scenes/ a folder of its
// own linking each real scene beside the new one.
std::filesystem::path AssetsWith(const nlohmann::json& scene) {
    namespace fs = std::filesystem;
    const fs::path real = engine::Files::FindAssetsRoot("", "");
    const fs::path root = fs::temp_directory_path() / "stompwalk-scaling-bench-assets";
    fs::remove_all(root);
    fs::create_directories(root / "Scenes");
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "Scenes")
            fs::create_symlink(entry.path(), root / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "Scenes"))
        fs::create_symlink(entry.path(), root / "Scenes" / entry.path().filename());
    std::ofstream(root / "Scenes" / "Scaling.json") << scene.dump();
    return root;
}

// The item kinds the game registers, learnt from a runtime that is never booted.
std::vector<std::string> ItemKinds() {
    engine::Runtime probe({.assetsRoot = engine::Files::FindAssetsRoot("", ""),
                           .dataDir = std::filesystem::temp_directory_path()});
    probe.log.muted = true;
    RegisterGame(probe);
    std::vector<std::string> kinds;
    for (const std::string& path : probe.templates.Paths())
        if (path.rfind("Items/", 0) == 0) kinds.push_back(path);
    return kinds;
}

class ScalingTrack : public bench::WalkingLevel {
  public:
    ScalingTrack(int items, float spacing, const std::vector<std::string>& kinds)
        : WalkingLevel(AssetsWith(ScalingScene(items, spacing, kinds)), "stompwalk-scaling-bench",
                       "Scaling") {
        for (const auto& root : rt().scenes.activeScene()->roots())
            for (const std::string& kind : kinds)
                if (root->name == ShortName(kind)) ++placed_;
    }
    int placed() const { return placed_; }

  private:
    int placed_ = 0;
};

void BM_ScalingFrame(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const bool walking = state.range(1) != 0;
    const bool dense = state.range(2) != 0;
    ScalingTrack track(items, dense ? kDenseSpacing : kSpacing, ItemKinds());
    // The scene wakes at the end of the first frame and its items start in the next: that build is not a
    // frame's work.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (walking) track.Drive();
        track.rt().Frame(1.0f / 30.0f);
    }
    for (auto _ : state) {
        if (walking) track.Drive();
        track.rt().Frame(1.0f / 30.0f);
    }
    state.counters["placed"] = track.placed();
}

}  // namespace

BENCHMARK(BM_ScalingFrame)
    ->ArgsProduct({{10, 100, 400, 1600}, {0, 1}, {0}})
    ->Args({1600, 1, 1})
    ->ArgNames({"items", "walking", "dense"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
