/*
 * Fills the level table from the numbered level files and looks levels up by their ID. Start loads
 * the files before it checks the player's current level, and that order matters: checked against
 * an empty table, any level would be reported as a content fault. GetCurLevelData reads CurLevelID
 * from the GameManager at each call, so it follows a change of level at once.
 */
#include "core/level_manager.h"

#include <algorithm>
#include <optional>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void LevelManager::Awake() {
    engine::DontDestroyOnLoad(gameObject);
}

void LevelManager::Start() {
    loadAllLevelData();
    CheckCurrentLevel();
}

std::string LevelManager::LevelFile(int number) {
    return "Data/Level/Level" + std::to_string(number) + ".json";
}

// Gives the highest number, not how many files there are: Level1.json and Level5.json give 5. The
// error code turns a missing folder into 0 instead of an exception.
int LevelManager::LevelFileCount(const std::filesystem::path& assetsRoot) {
    std::error_code ec;
    std::filesystem::directory_iterator it(assetsRoot / "Data" / "Level", ec);
    int highest = 0;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // 11 is the shortest possible name: "Level", one digit and ".json".
        if (name.size() < 11 || name.rfind("Level", 0) != 0 || name.substr(name.size() - 5) != ".json")
            continue;
        const std::string digits = name.substr(5, name.size() - 10);
        // Nine digits at most keep stoi within int. A leading zero is refused because LevelFile
        // never builds such a name: it asks for Level7.json, not Level07.json.
        if (digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, std::stoi(digits));
    }
    return highest;
}

void LevelManager::loadAllLevelData() {
    // MaxLevel has been checked against the files at load; the bound holds even if they went since.
    const int maxLevel =
        std::min(GameManager::Instance().Setting.MaxLevel, LevelFileCount(Tools::InitAssetPath()));
    for (int n = 1; n <= maxLevel; ++n)
        if (auto level = LoadContent<LevelData>(LevelFile(n))) LevelTable[level->LevelID] = std::move(*level);
}

void LevelManager::CheckCurrentLevel() {
    GameManager& gm = GameManager::Instance();
    if (LevelTable.count(gm.Player.CurLevelID)) return;
    if (LevelTable.empty()) {
        ContentFault::Of(runtime()).Report("Data/Level", "holds no level to play");
        return;
    }
    std::optional<PlayerData> content = LoadContent<PlayerData>("Data/PlayerData.json");
    // With CurLevelID 40, levels 1 to 12 and a content record that says 3, level 3 is played;
    // without a usable record it is level 1. begin() is valid because an empty table has already
    // returned.
    const int fallback =
        content && LevelTable.count(content->CurLevelID) ? content->CurLevelID : LevelTable.begin()->first;
    const std::string id = std::to_string(gm.Player.CurLevelID);
    engine::Log::Error(std::string(GameManager::kPlayerFile) + ": CurLevelID " + id + ": level " + id +
                       " has no record; level " + std::to_string(fallback) + " is played instead");
    gm.Player.CurLevelID = fallback;
    gm.SaveData();
}

const LevelData* LevelManager::GetLevelDataByID(int id) const {
    auto it = LevelTable.find(id);
    return it == LevelTable.end() ? nullptr : &it->second;
}

const LevelData* LevelManager::GetCurLevelData() const {
    return GetLevelDataByID(GameManager::Instance().Player.CurLevelID);
}

}  // namespace stompwalk
