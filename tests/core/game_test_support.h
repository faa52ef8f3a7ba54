#pragma once
// Folders and starts of the game for the core tests: a data folder that outlives one runtime, so a second
// start reads what the first saved, and a copy of the assets that a test may break.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/runtime.h"
#include "game/boot.h"
#include "tests/support/headless.h"

namespace stompwalk::test {

namespace fs = std::filesystem;

inline fs::path TempFolder(const std::string& what) {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("stompwalk-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Folder {
  public:
    explicit Folder(const std::string& what) : path_(TempFolder(what)) {}
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

// A copy of the repository's assets.
class AssetsCopy : public Folder {
  public:
    AssetsCopy() : Folder("assets") {
        fs::copy(engine::test::Headless::AssetsRoot(), path(), fs::copy_options::recursive);
    }
    void Write(const std::string& file, const std::string& text) const { WriteText(path() / file, text); }
    void Remove(const std::string& file) const { fs::remove(path() / file); }
};

// One start of the game: a runtime on the given folders whose Boot scene made the managers.
class GameStart {
  public:
    GameStart(const fs::path& assets, const fs::path& data)
        : rt(engine::Runtime::Options{.assetsRoot = assets, .dataDir = data}) {
        rt.log.muted = true;
        RegisterGame(rt);
        booted = rt.Boot();
    }
    explicit GameStart(const fs::path& data) : GameStart(engine::test::Headless::AssetsRoot(), data) {}

    GameManager& gm() { return GameManager::Instance(); }
    LevelManager& lm() { return LevelManager::Instance(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            rt.Frame(1.0f / 30.0f);
    }

    engine::Runtime rt;
    bool booted = false;
};

}  // namespace stompwalk::test
