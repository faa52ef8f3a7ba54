#pragma once

namespace stompwalk {

// Leads on from the level just played: `CurLevelID` becomes the current level's `NextLevelID`, then the
// level loading panel opens. A level missing from the table stays (logged); the loading panel then deals
// with it as with any level it cannot load.
void AdvanceLevel();

}  // namespace stompwalk
