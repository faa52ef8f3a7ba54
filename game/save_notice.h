#pragma once
#include "engine/core/handle.h"
#include "engine/core/runtime.h"

namespace engine {
class GameObject;
}

namespace stompwalk {

// Tells the player that progress is not being saved: once per run in the publisher's toast, and for as long
// as it lasts in a band across the top of the screen, from the first failed save (or, in a browser, storage
// that is refused from the start) until a save gets all the way through again.
class SaveNotice : public engine::RuntimeService {
  public:
    explicit SaveNotice(engine::Runtime& rt) : rt_(rt) {}
    void OnPhase(engine::FramePhase phase) override;

    // The band, while it has been made.
    engine::GameObject* band() const { return band_.get(); }
    // Whether progress fails to be saved now.
    bool failing() const { return failing_; }

    static constexpr const char* kBandName = "SaveNotice";

  private:
    void ShowBand(bool on);

    engine::Runtime& rt_;
    engine::Handle<engine::GameObject> band_;
    bool told_ = false;
    bool failing_ = false;
};

}  // namespace stompwalk
