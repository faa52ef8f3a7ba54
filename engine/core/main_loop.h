#pragma once
#include <functional>
#include <optional>

namespace engine {

// Calls `frame` until it returns an exit status, and returns that status. On the desktop this is a plain
// loop. In the browser a page must hand control back to the browser to be drawn, so the browser's animation
// frames call `frame` instead, and this never returns: whatever `frame` uses must live on the heap (held by
// the function itself), not on the caller's stack.
int RunMainLoop(std::function<std::optional<int>()> frame);

}  // namespace engine
