#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk {

// Registers what the game adds to a run (the managers' templates, placed by the scene "Boot"). Call once for
// each runtime, before its Boot().
void RegisterGame(engine::Runtime& rt);

// Boots the run and steps `frames` frames of 1/targetFrameRate seconds without a window. Returns the exit
// status: 0, or 1 when the scene "Boot" does not load or a content fault stops the game.
int RunHeadless(engine::Runtime& rt, long frames);

// Whether a content fault has stopped the game; if it has, logs its message.
bool ReportStopped(engine::Runtime& rt);

}  // namespace stompwalk
