// The level folder and what the other files say of it: the input's first line is Data/Config.json, its
// second Data/PlayerData.json, and each further line "NAME" or "NAME TEXT" a file of Data/Level/ (at most
// 64). The listing and the cross-file checks (MaxLevel against the files, CurLevelID and NextLevelID against
// the records) must stay bounded by the files there are, whatever numbers the files hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/level_manager.h"
#include "engine/core/files.h"
#include "game/content_check.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
    static const engine::ScratchFolder box("fuzz-levels");
    if (box.path.empty()) __builtin_trap();  // no folder of its own in the temporary folder
    return box.path;
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = Root();
    std::error_code ec;
    fs::remove_all(root / "Data", ec);
    fs::create_directories(root / "Data" / "Level");
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    std::getline(in, line);
    Write(root / "Data" / "Config.json", line);
    std::getline(in, line);
    Write(root / "Data" / "PlayerData.json", line);
    int files = 0;
    while (files < 64 && std::getline(in, line)) {
        const std::string name = line.substr(0, line.find(' '));
        if (name.empty() || name.size() > 64 || name.find('/') != std::string::npos || name == "." ||
            name == "..")
            continue;
        Write(root / "Data" / "Level" / name, line.size() > name.size() ? line.substr(name.size() + 1) : "");
        ++files;
    }

    using stompwalk::LevelManager;
    const int count = LevelManager::LevelFileCount(root);
    const std::vector<int> numbers = LevelManager::LevelFileNumbers(root);
    if (numbers.size() > static_cast<std::size_t>(files) || count != (numbers.empty() ? 0 : numbers.back()))
        __builtin_trap();
    for (int n : numbers)
        if (!fs::exists(root / LevelManager::LevelFile(n))) __builtin_trap();
    // One hole between each two files at most, however far apart their numbers are.
    if (LevelManager::MissingLevelFiles(numbers, count).size() > numbers.size()) __builtin_trap();
    stompwalk::ContentCheck check(root);
    stompwalk::CheckCoreContent(check);
    // A line or two per file and per other record at most: never one per number a file names.
    if (check.problems().size() > 4 * static_cast<std::size_t>(files) + 64) __builtin_trap();
    return 0;
}
