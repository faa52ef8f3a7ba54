#pragma once
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "game/replay_file.h"

namespace stompwalk {

// The simulated state, digested for a recording's checks: every rigidbody and collider in the physics world
// (its object's name and world matrix, to the bit), the three records (the settings without the window's
// size and mode, which follow the desktop's window and not the game) and the level's score. `names`, when
// given, gets each body's path, in the order of `bodies`. The records are filled in when `allRecords`, else
// only when they changed since this run's last digest (a recording writes no more).
ReplayCheck DigestState(engine::Runtime& rt, std::vector<std::string>* names = nullptr,
                        bool allRecords = true);

// What differs first between a recorded check and the state now: "" when they agree, else e.g.
// `body "Level/Egg" (4 of 31)`, `record User: Score is 370, recorded 220`, `the level score is 20,
// recorded 30`.
std::string FirstDifference(const ReplayCheck& recorded, const ReplayCheck& now,
                            const std::vector<std::string>& names);

}  // namespace stompwalk
