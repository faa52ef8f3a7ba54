#pragma once
#include <functional>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;
class Runtime;

// How a run ends. Whatever asks to leave (the back key's dialog, a signal, the window) calls Quit(); the
// quit handlers run at once, newest first, so that what was made last (a result screen) settles before what
// was made first (the manager that saves) has its last word; then the loop that drives the frames stops
// after the frame it is in. Quit() runs the handlers once; later calls do nothing.
class Application {
  public:
    explicit Application(Runtime& rt) : rt_(rt) {}

    // In a page nothing quits: the tab is closed by the player, and a game that stopped there would leave a
    // picture that no longer answers.
    void Quit();
    bool quitting() const { return quitting_; }
    bool canQuit() const;

    // `fn` runs when the run quits, if `owner` still exists then.
    void OnQuit(Component* owner, std::function<void()> fn);

  private:
    struct Handler {
        Handle<Component> owner;
        std::function<void()> fn;
    };
    Runtime& rt_;
    std::vector<Handler> handlers_;
    bool quitting_ = false;
};

}  // namespace engine
