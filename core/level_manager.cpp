/*
 * Lists the level files in the content folder, loads the usable ones into LevelTable and makes
 * sure the player's current level is one of them. Start drives this: loadAllLevelData fills the
 * table, then CheckCurrentLevel compares it with the saved record. GameManager supplies MaxLevel
 * and CurLevelID, and problems in the content go to ContentFault. The static helpers work on their
 * arguments and the folder alone, without the table.
 */
#include "core/level_manager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"

namespace stompwalk {

void LevelManager::Awake() {
    // Keeps the object, and the table with it, across scene loads.
    engine::DontDestroyOnLoad(gameObject);
}

void LevelManager::Start() {
    // Must come before the check, which would otherwise find an empty table and report that there
    // is no level.
    loadAllLevelData();
    CheckCurrentLevel();
}

std::string LevelManager::LevelFile(int number) {
    return "Data/Level/Level" + std::to_string(number) + ".json";
}

std::vector<int> LevelManager::LevelFileNumbers(const std::filesystem::path& assetsRoot) {
    std::error_code ec;
    // The error_code forms do not throw for a folder that is missing or fails midway: the loop
    // ends and the numbers found so far are returned.
    std::filesystem::directory_iterator it(assetsRoot / "Data" / "Level", ec);
    std::vector<int> numbers;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // 11 is the shortest name possible: "Level", one digit and ".json". For "Level12.json" the
        // cut below takes 12 - 10 = 2 characters from position 5, "12".
        if (name.size() < 11 || name.rfind("Level", 0) != 0 || name.substr(name.size() - 5) != ".json")
            continue;
        const std::string digits = name.substr(5, name.size() - 10);
        // Nine digits always fit an int, so stoi cannot overflow. A leading zero is refused
        // because LevelFile(7) would not lead back to "Level07.json".
        if (digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbers.push_back(std::stoi(digits));
    }
    // The directory is listed in no particular order, while the callers break off at the first
    // number above their limit and take the last as the highest.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

int LevelManager::LevelFileCount(const std::filesystem::path& assetsRoot) {
    const std::vector<int> numbers = LevelFileNumbers(assetsRoot);
    return numbers.empty() ? 0 : numbers.back();
}

std::vector<std::pair<std::string, std::string>> LevelManager::MissingLevelFiles(
    const std::vector<int>& numbers, int upTo) {
    std::vector<std::pair<std::string, std::string>> holes;
    int expected = 1;
    // `next` is the first number present after the gap. With files 1, 2 and 5 and `upTo` 6,
    // hole(5) names Level3.json and one more file up to Level4.json, and the closing hole(7) names
    // Level6.json.
    const auto hole = [&](int next) {
        if (next <= expected) return;
        std::string what = "is missing";
        if (next - expected > 1)
            what += ", as are the " + std::to_string(next - expected - 1) + " level files after it up to " +
                    LevelFile(next - 1).substr(std::string("Data/Level/").size());
        holes.emplace_back(LevelFile(expected), what);
    };
    for (int n : numbers) {
        if (n > upTo) break;
        hole(n);
        expected = n + 1;
    }
    // Closes a gap that reaches up to the limit. The guard keeps `upTo` + 1 from overflowing.
    if (upTo < std::numeric_limits<int>::max()) hole(upTo + 1);
    return holes;
}

std::string LevelManager::LevelSceneProblem(const std::string& sceneName) {
    if (sceneName.empty()) return "LevelName is empty";
    if (sceneName == engine::SceneManager::kFirstScene)
        return "LevelName \"" + sceneName + "\" is the first scene, not a level scene";
    if (sceneName.find_first_of("/\\") != std::string::npos || sceneName.find("..") != std::string::npos)
        return "LevelName \"" + sceneName + "\" is not a scene name";
    return "";
}

void LevelManager::loadAllLevelData() {
    const std::filesystem::path root = Tools::InitAssetPath();
    const std::vector<int> numbers = LevelFileNumbers(root);
    // MaxLevel has been checked against the files at load; the bound holds even if they went since.
    const int maxLevel =
        std::min(GameManager::Instance().Setting.MaxLevel, numbers.empty() ? 0 : numbers.back());
    for (const auto& [file, what] : MissingLevelFiles(numbers, maxLevel))
        ContentFault::Of(runtime()).Report(file, what);
    for (int n : numbers) {
        if (n > maxLevel) break;
        std::optional<LevelData> level = LoadContent<LevelData>(LevelFile(n));
        if (!level) continue;
        // A level that loads the first scene would start the game again, and again.
        if (std::string why = LevelSceneProblem(level->LevelName); !why.empty()) {
            ContentFault::Of(runtime()).Report(LevelFile(n), why);
            continue;
        }
        // std::move is only a cast, so LevelID is still read from the intact record before the
        // assignment moves it.
        LevelTable[level->LevelID] = std::move(*level);
    }
}

void LevelManager::CheckCurrentLevel() {
    GameManager& gm = GameManager::Instance();
    if (LevelTable.count(gm.Player.CurLevelID)) return;
    if (LevelTable.empty()) {
        ContentFault::Of(runtime()).Report("Data/Level", "holds no level to play");
        return;
    }
    std::optional<PlayerData> content = LoadContent<PlayerData>("Data/PlayerData.json");
    // The table is not empty here, so begin() is valid and, in a map sorted by ID, holds the
    // lowest level. A saved level 40 without a record becomes the content's level 1 if the table
    // has it.
    const int fallback =
        content && LevelTable.count(content->CurLevelID) ? content->CurLevelID : LevelTable.begin()->first;
    const std::string id = std::to_string(gm.Player.CurLevelID);
    engine::Log::Error(std::string(GameManager::kPlayerFile) + ": CurLevelID " + id + ": level " + id +
                       " has no record; level " + std::to_string(fallback) + " is played instead");
    gm.SetCurLevel(fallback);
}

const LevelData* LevelManager::GetLevelDataByID(int id) const {
    auto it = LevelTable.find(id);
    return it == LevelTable.end() ? nullptr : &it->second;
}

const LevelData* LevelManager::GetCurLevelData() const {
    // Looked up anew on each call, so it follows a change of CurLevelID. Null until the table has
    // been loaded.
    return GetLevelDataByID(GameManager::Instance().Player.CurLevelID);
}

}  // namespace stompwalk
