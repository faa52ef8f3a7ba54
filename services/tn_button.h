#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
}

namespace stompwalk {

// The base of the publisher's buttons: on its first frame it takes over its object's button (adding one if
// there is none), dropping every click handler it had, so that a click runs OnClick only.
class TNButton : public engine::Component {
  public:
    void Start() override;
    virtual void OnClick() {}

  protected:
    engine::Handle<engine::Button> button;
};

// Hidden on this platform whenever it is enabled; a click opens the review page.
class FeedbackButton : public TNButton {
  public:
    void OnEnable() override;
    void OnClick() override;
};

class FollowUsButton : public TNButton {
  public:
    void OnClick() override;
};

class PrivacyPolicyButton : public TNButton {
  public:
    void OnClick() override;
};

}  // namespace stompwalk
