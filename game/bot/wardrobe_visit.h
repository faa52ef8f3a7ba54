#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk::bot {

// After a win, back on the main menu with the wardrobe's red dot lit: opens the wardrobe (once the menu
// has armed its button), starts one random unlock on the first page (shoe, foot, strap) whose step the
// balance covers and that has a locked skin left, and closes the wardrobe once the unlock is over.
class WardrobeVisit {
  public:
    explicit WardrobeVisit(engine::Runtime& rt) : rt_(rt) {}

    // A win was counted: the red dot is worth a look.
    void Due() { due_ = true; }
    // True while the bot is on its way into the wardrobe or in it. `waitFrames` is how long a tap it
    // made needs to take effect.
    bool Play(int& waitFrames);

    // Random unlocks started, and the prices of their steps.
    int unlocks = 0;
    int spent = 0;

  private:
    bool PlayInside(int& waitFrames);

    engine::Runtime& rt_;
    bool due_ = false;
    // This visit's unlock has been started.
    bool unlockStarted_ = false;
};

}  // namespace stompwalk::bot
