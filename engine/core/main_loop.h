#pragma once
#include <functional>
#include <optional>

namespace engine {

// Calls `frame` until it returns an exit status, and returns that status. On the desktop this is a plain
// loop. In the browser a page must hand control back to the browser to be drawn, so the browser's animation
// frames call `frame` instead, and this never returns: whatever `frame` uses must live on the heap (held by
// the function itself), not on the caller's stack.
int RunMainLoop(std::function<std::optional<int>()> frame);

// The run ends with `status` outside the loop: before it started, or with no loop at all. A page is told,
// as when the loop ends (its Module.onExit), so that it can show why. Returns `status`.
int EndRun(int status);

// In a page: whether the page was shown again since the last call. While hidden it runs no frames, and the
// time it was hidden is not the game's.
bool MainLoopShownAgain();

}  // namespace engine
