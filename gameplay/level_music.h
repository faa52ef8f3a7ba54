#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// The levels' light music loop on the audio manager's music source, from the first level on and across every
// level change (the menus, the result cards and the loading between levels included), with the music switch
// on: switching it off stops the loop, switching it on again starts it. It gives way to the walker's own use
// of that source (the heel steps past the auto-walk marker) and takes it back once the walker stops them.
class LevelMusic : public engine::Component {
  public:
    static constexpr const char* kClip = "music";
    // Whether the music source is playing this loop.
    static bool Playing();

    void LateUpdate() override;
};

}  // namespace stompwalk
