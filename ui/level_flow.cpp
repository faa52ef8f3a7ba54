#include "ui/level_flow.h"

#include <string>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "engine/core/log.h"

namespace stompwalk {

void AdvanceLevel() {
    PlayerData& player = GameManager::Instance().Player;
    if (const LevelData* level = LevelManager::Instance().GetLevelDataByID(player.CurLevelID))
        player.CurLevelID = level->NextLevelID;
    else
        engine::Log::Error("level " + std::to_string(player.CurLevelID) + " has no record to lead on from");
    UIManager::Instance().ShowPanel(UIPanelType::Loading1, 120);
}

}  // namespace stompwalk
