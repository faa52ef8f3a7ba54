#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stompwalk {

class MarReceive;

// The desktop bridge's own exit dialog: a small "Quit the game?" card with Yes ("Card/Yes") and No
// ("Card/No") over a dimmer that takes every tap, on the publisher's canvas like the video overlay. Return
// answers Yes; the bridge answers No for the back key pressed again. The game stands still while it asks.
// The bridge hears the answer once and the dialog goes.
class ExitDialog : public engine::Component {
  public:
    static constexpr const char* kTemplate = "Tavrin/ExitDialog";

    // Places a new dialog for `bridge`; null (logged) if the template is missing.
    static ExitDialog* Open(MarReceive& bridge);

    void Answer(bool yes);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Handle<MarReceive> bridge_;
    // The time scale the game had when the dialog opened, given back on No.
    float timeScale_ = 1.0f;
    bool answered_ = false;
};

}  // namespace stompwalk
