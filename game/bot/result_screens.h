#pragma once

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace stompwalk::bot {

// The screens between levels, as a player who declines their videos plays them: "No, thanks", "RETRY",
// the gift and new-item claims; at the lottery it opens closed chests while keys last, takes "GET+3" once
// a visit when it is offered, and closes.
class ResultScreens {
  public:
    explicit ResultScreens(engine::Runtime& rt) : rt_(rt) {}

    // A new visit of the lottery began.
    void NewLotteryVisit() { videoTaken_ = false; }
    // True while a screen other than the level is up: the bot deals with it (unless `leave` is false), or
    // waits for it to go. `waitFrames` is how long a tap it made needs to take effect.
    bool Play(bool leave, int& waitFrames);

  private:
    engine::GameObject* LotteryTarget() const;

    engine::Runtime& rt_;
    // Frames a result screen has been looked at before its button is pressed.
    int lookFrames_ = 0;
    // This visit's video offer was taken.
    bool videoTaken_ = false;
};

}  // namespace stompwalk::bot
