#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stompwalk {

class MarReceive;

// The desktop's rewarded video: a full-screen overlay on the publisher's canvas counting down its length in
// real (unscaled) time, with a close button in the child "Close". Running out ends the video as watched, or
// as left early when the bridge is set so; the close button leaves it early. Either way the bridge hears of
// it once and the overlay goes.
class RewardVideoOverlay : public engine::Component {
  public:
    static constexpr const char* kTemplate = "Tavrin/RewardVideo";

    // Places a new overlay for `bridge`; null (logged) if the template is missing.
    static RewardVideoOverlay* Open(MarReceive& bridge, float seconds, bool rewardAtEnd);

    float seconds = 5.0f;
    bool rewardAtEnd = true;

    float remaining() const { return seconds - elapsed_; }
    void Close() { End(false); }

    void Awake() override;
    void Update() override;

  private:
    void End(bool watched);
    void ShowTime();

    engine::Handle<MarReceive> bridge_;
    float elapsed_ = 0.0f;
    bool ended_ = false;
};

}  // namespace stompwalk
