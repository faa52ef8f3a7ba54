#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace stompwalk {

// Asks the facade for rewarded videos on behalf of the game.
class TNRewardAd : public engine::Component {
  public:
    static constexpr const char* kTypeName = "TNRewardAd";

    // The stored instance; else one found in the scene; else a new persistent object "TNRewardAd" with one.
    static TNRewardAd& Instance();

    // Requests a rewarded video. Its result runs `success` or `not_success`; with `showPop`, a video left
    // early first shows the "AD/BREAK" popup and runs `not_success` when it is closed. Returns whether a
    // video is under way (false: none was available, and neither callback will run).
    bool ShowRV(const std::string& position, std::function<void()> success, std::function<void()> not_success,
                bool showPop);
};

}  // namespace stompwalk
