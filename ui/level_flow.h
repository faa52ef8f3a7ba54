#pragma once
#include <functional>

namespace stompwalk {

class BasePanel;

// Moves the record on from the level just played: `CurLevelID` becomes the current level's `NextLevelID`.
// A level missing from the table stays (logged).
void AdvanceLevelID();

// Leads on from the level just played: AdvanceLevelID(), then the level loading panel opens; a level that
// stayed is then dealt with by the loading panel as any level it cannot load.
void AdvanceLevel();

// For a result screen or popup that holds what the player has won: if the application quits while `panel`
// is open, `settle` runs (the screen's plain way out, without loading the next level) and the record is
// saved, so that quitting there loses nothing.
void SettleOnQuit(BasePanel& panel, std::function<void()> settle);

}  // namespace stompwalk
