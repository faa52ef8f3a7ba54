#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// The levels' light music loop on the audio manager's music source, while the main walker is on a level
// and can be walked, and only with the sound switch on: switching the sound off stops it, switching it on
// again starts it. It gives way to the walker's own use of that source (the heel steps past the auto-walk
// marker) and to the end of the level.
class LevelMusic : public engine::Component {
  public:
    static constexpr const char* kClip = "music";
    // Whether the music source is playing this loop.
    static bool Playing();

    void LateUpdate() override;
};

}  // namespace stompwalk
