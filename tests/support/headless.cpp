/*
 * Sets up and tears down the temporary folders and the hand-stepped runtime that tests work in.
 * The data folder exists before the runtime is built and outlives it.
 */
#include "tests/support/headless.h"

#include <atomic>
#include <cstdlib>
#include <random>

#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::test {

fs::path Headless::AssetsRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("STOMPWALK_ASSETS"); env && *env) return env;
    return fs::path(STOMPWALK_SOURCE_DIR) / "assets";
}

Headless::Headless(std::uint64_t seed, fs::path assets) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter several runtimes
    // within one.
    dataDir_ = fs::temp_directory_path() /
               ("stompwalk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    rt_ = std::make_unique<Runtime>(Runtime::Options{.assetsRoot = assets.empty() ? AssetsRoot() : assets,
                                                     .dataDir = dataDir_,
                                                     .seed = seed,
                                                     .headless = true});
}

Headless::~Headless() {
    // The runtime goes first, so anything it writes while shutting down still finds its folder.
    rt_.reset();
    std::error_code ec;
    // The overload with an error code reports failure without throwing, as a destructor must not.
    fs::remove_all(dataDir_, ec);
}

ScratchDir::ScratchDir(const std::string& name)
    : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void Headless::Step(int n, float dt) {
    for (int i = 0; i < n; ++i)
        rt_->Frame(dt);
}

}  // namespace engine::test
