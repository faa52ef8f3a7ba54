#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// The more-games button: shown only on the channel that allows it (SDK::S_openGame). It registers itself at
// creation so that the facade can switch it while it is hidden.
class openGame : public engine::Component {
  public:
    // The registered button, or null.
    static openGame* Instance();

    void Awake() override;
    void OnEnable() override;
    void SwitchOpenGame(bool on);
    // Bound to the button.
    void Click_Game();
};

// Opens the privacy agreement (bound to a button).
class openProtocol : public engine::Component {
  public:
    void OpenProtocol();
};

// The contact element: shown only where the channel allows it (SDK::S_contact).
class Contanct : public engine::Component {
  public:
    static Contanct* Instance();

    void Awake() override;
    void OnEnable() override;
    void SwitchContanct(bool on);
};

// Elements that never show on this platform: they hide whenever they are enabled.
class AndroidHide : public engine::Component {
  public:
    void OnEnable() override;
};

class AndroidCNHide : public engine::Component {
  public:
    void OnEnable() override;
};

}  // namespace stompwalk
