#pragma once
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace stompwalk {

// The win card's show, around what the win screen does: its stars pop in one after another, the level's
// diamonds fly from the card into the balance while the top bar counts them up, and confetti falls over it
// all. It pays, saves and decides nothing; it moves pictures, on unscaled time, by a generator of its own.
class WinShow : public engine::Component {
  public:
    static constexpr float kStarDelay = 0.25f;
    static constexpr float kStarStep = 0.3f;
    static constexpr float kStarPop = 0.35f;
    static constexpr int kFlyingDiamonds = 8;
    static constexpr float kFlyDelay = 0.5f;
    static constexpr float kFlyStagger = 0.09f;
    static constexpr float kFlySeconds = 0.65f;
    static constexpr int kConfetti = 48;
    static constexpr float kConfettiSeconds = 3.2f;

    // Starts the show for a payout of `diamonds` (none fly for 0).
    void Play(int diamonds);
    void Update() override;

  private:
    void PopStars();
    void FlyDiamonds(int diamonds);
    void StartConfetti();

    struct Piece {
        engine::Handle<engine::RectTransform> rect;
        engine::Vector2 velocity{0.0f};
        float spin = 0.0f;
    };
    std::vector<Piece> confetti_;
    float confettiAge_ = -1.0f;
    std::minstd_rand rng_{29};
};

// The show's pictures on the win panel `panel` (all inactive until played) and the component itself.
void BuildWinShow(engine::GameObject* panel);

// Lays out the payout line ("+N" with the diamond before it) centred on the card, for a text of `chars`
// characters.
void CentrePayout(engine::GameObject& panel, int chars);

}  // namespace stompwalk
