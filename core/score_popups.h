#pragma once
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace stompwalk {

// What a hit earned, where it happened: a diamond that breaks adds its "+10" here and the level HUD takes
// them each frame to show them rising from that spot. Kept in the current runtime (each run starts empty);
// a few at most wait, so a HUD that is closed lets none pile up.
class ScorePopups {
  public:
    struct Popup {
        engine::Vector3 at{0.0f};
        int amount = 0;
    };
    static constexpr std::size_t kMaxWaiting = 6;

    static ScorePopups& Instance();
    void Add(engine::Vector3 at, int amount);
    std::vector<Popup> Take() { return std::exchange(waiting_, {}); }

  private:
    std::vector<Popup> waiting_;
};

}  // namespace stompwalk
