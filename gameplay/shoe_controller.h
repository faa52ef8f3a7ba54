#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Timeline;
}

namespace stompwalk {

// On each shoe collider (tagged "Player", six levels below the walker's root): a pitfall loses the level,
// and after something sticky the shoe prints footprints on its next contacts with the track.
class ShoeController : public engine::Component {
  public:
    // Footprints still to print; the honey and the orange set it when a shoe leaves them.
    int FeetCount = 0;
    bool IsLeft = false;
    // The timeline of the pitfall that was hit.
    engine::Handle<engine::Timeline> playable;

    void OnTriggerEnter(engine::Collider* other) override;

  private:
    void PrintFootprint();
};

}  // namespace stompwalk
