#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk {

// Registers what the game adds to a run (the managers' templates, placed by the scene "Boot"). Call once for
// each runtime, before its Boot().
void RegisterGame(engine::Runtime& rt);

// The widest window (width over height) a loose piece out of view may not show in: wider than a 21:9 screen.
inline constexpr float kWidestView = 2.4f;

// The toast that says progress is not being saved, shown when the language table lacks its text.
inline constexpr const char* kSaveFailed = "进度无法保存";

// Boots the run and steps `frames` frames of 1/targetFrameRate seconds without a window. Returns the exit
// status: 0, or 1 when the scene "Boot" does not load, a content fault stops the game or a save failed.
int RunHeadless(engine::Runtime& rt, long frames);

// Save files this run could not write (0 before the game manager exists).
int SaveErrors(engine::Runtime& rt);

// Whether a content fault has stopped the game; if it has, logs its message.
bool ReportStopped(engine::Runtime& rt);

}  // namespace stompwalk
