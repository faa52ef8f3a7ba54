/*
 * Keeps the quit handlers and runs them, newest first, when the run ends.
 */
#include "engine/core/application.h"

#include "engine/core/component.h"
#include "engine/core/page.h"
#include "engine/core/runtime.h"

namespace engine {

void Application::OnQuit(Component* owner, std::function<void()> fn) {
    // Held by handle, so that an owner destroyed in the meantime reads as null in Quit.
    if (owner && fn) handlers_.push_back({Handle<Component>(owner), std::move(fn)});
}

bool Application::canQuit() const {
    return !InPage();
}

void Application::Quit() {
    if (quitting_) return;
    if (!canQuit()) {
        rt_.log.Write(LogType::Warning, "a page is left by closing its tab: the game goes on");
        return;
    }
    // Set before the handlers run, so that a handler calling Quit returns at once.
    quitting_ = true;
    rt_.log.Write(LogType::Info, "quitting");
    // A handler may add another; it is not run (the run is already ending).
    std::vector<Handler> handlers;
    // Swapped out, so that an OnQuit call from a handler cannot grow the vector being walked.
    handlers.swap(handlers_);
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        Component* owner = it->owner.get();
        if (!owner) continue;
        rt_.Guard("quit handler", owner->name(), it->fn);
    }
}

}  // namespace engine
