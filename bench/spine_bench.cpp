// The spine's hot paths: a raise on the event bus, and the save that follows every change.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "engine/core/runtime.h"
#include "game/boot.h"

namespace {

namespace fs = std::filesystem;
using namespace stompwalk;

struct Listener {
    float sum = 0.0f;
    void onPlayerMove(const EventInfo& e) { sum += e.As<float>(); }
};

fs::path Assets() {
    // BENCHMARK_MAIN hands argv to no benchmark, so the program's own path is read from the /proc
    // link.
    return engine::Files::FindAssetsRoot("", fs::read_symlink("/proc/self/exe").string());
}

// A run with the managers made, on a data folder of its own.
struct Game {
    // Declared before rt, whose initialiser reads it. The process id keeps runs that overlap in
    // separate folders.
    fs::path data = fs::temp_directory_path() / ("stompwalk-bench-" + std::to_string(::getpid()));
    engine::Runtime rt{{.assetsRoot = Assets(), .dataDir = data}};
    Game() {
        // Emptied before RegisterGame and Boot, so no save left under the same process id is there
        // to be loaded.
        fs::remove_all(data);
        fs::create_directories(data);
        rt.log.muted = true;
        RegisterGame(rt);
        rt.Boot();
    }
    ~Game() { fs::remove_all(data); }
};

// A save that puts a new file in place of the old one changes this number, so a write shows
// without reading the contents.
ino_t Inode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

void BM_Dispatch(benchmark::State& state) {
    engine::Runtime rt({.assetsRoot = Assets(), .dataDir = fs::temp_directory_path()});
    GameEventManager& bus = GameEventManager::Instance();
    // Sized once and never grown: the bus is given the address of each element, which a
    // reallocation would leave dangling.
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (Listener& l : listeners)
        bus.AddListener(EventID::PlayerMove, EventDelegateCallBack(&l, &Listener::onPlayerMove));
    for (auto _ : state)
        bus.Invoke(EventID::PlayerMove, 0.5f);
    benchmark::DoNotOptimize(listeners.back().sum);
    // Counts handler calls, not raises: 1,000 iterations with 100 listeners make 100,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Dispatch)->Arg(1)->Arg(10)->Arg(100);

void BM_SaveDataUnchanged(benchmark::State& state) {
    Game game;
    GameManager& gm = GameManager::Instance();
    const ino_t before = Inode(game.data / GameManager::kPlayerFile);
    for (auto _ : state)
        gm.SaveData();
    if (Inode(game.data / GameManager::kPlayerFile) != before)
        state.SkipWithError("an unchanged save wrote a file");
}
BENCHMARK(BM_SaveDataUnchanged);

void BM_SaveDataChanged(benchmark::State& state) {
    Game game;
    GameManager& gm = GameManager::Instance();
    for (auto _ : state) {
        // A new score before each save keeps every iteration out of the unchanged case measured
        // above.
        ++gm.Player.Score;
        gm.SaveData();
    }
}
BENCHMARK(BM_SaveDataChanged);

}  // namespace

BENCHMARK_MAIN();
