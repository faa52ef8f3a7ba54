/*
 * Moves the player's record along the chain of levels and settles a result screen when the
 * application quits. The record changes before the loading panel opens, because that panel picks
 * its scene from CurLevelID.
 */
#include "ui/level_flow.h"

#include <string>

#include "core/base_panel.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace stompwalk {

void AdvanceLevelID() {
    PlayerData& player = GameManager::Instance().Player;
    if (const LevelData* level = LevelManager::Instance().GetLevelDataByID(player.CurLevelID))
        player.CurLevelID = level->NextLevelID;
    else
        engine::Log::Error("level " + std::to_string(player.CurLevelID) + " has no record to lead on from");
}

void AdvanceLevel() {
    AdvanceLevelID();
    UIManager::Instance().ShowPanel(UIPanelType::Loading1, 120);
}

void SettleOnQuit(BasePanel& panel, std::function<void()> settle) {
    BasePanel* self = &panel;
    panel.runtime().Get<engine::Application>().OnQuit(self, [self, settle = std::move(settle)] {
        // Checked at quit time, not at registration, so a panel hidden by then is not settled.
        if (!self->gameObject->activeInHierarchy()) return;
        engine::Log::Info("quitting on \"" + self->name() + "\": it is left as by its plain way out");
        settle();
        // Saved after settle, so that what it changed in the record is written too.
        GameManager::Instance().SaveData();
    });
}

}  // namespace stompwalk
