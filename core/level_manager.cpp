#include "core/level_manager.h"

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void LevelManager::Awake() {
    engine::DontDestroyOnLoad(gameObject);
}

void LevelManager::Start() {
    loadAllLevelData();
}

std::string LevelManager::LevelFile(int number) {
    return "Data/Level/Level" + std::to_string(number) + ".json";
}

void LevelManager::loadAllLevelData() {
    const int maxLevel = GameManager::Instance().Setting.MaxLevel;
    for (int n = 1; n <= maxLevel; ++n)
        if (auto level = LoadContent<LevelData>(LevelFile(n))) LevelTable[level->LevelID] = std::move(*level);
}

const LevelData* LevelManager::GetLevelDataByID(int id) const {
    auto it = LevelTable.find(id);
    return it == LevelTable.end() ? nullptr : &it->second;
}

const LevelData* LevelManager::GetCurLevelData() const {
    return GetLevelDataByID(GameManager::Instance().Player.CurLevelID);
}

}  // namespace stompwalk
