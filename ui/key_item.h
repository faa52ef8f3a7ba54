#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
}

namespace stompwalk {

// One slot of the key bar: a lit key ("imgYellow") or an empty slot ("imgGray").
class KeyItem : public engine::Component {
  public:
    engine::Handle<engine::Image> imgYellow;
    engine::Handle<engine::Image> imgGray;

    bool IsActivate() const { return isActivate; }
    void SetIsActivate(bool on) {
        isActivate = on;
        updateState();
    }
    void updateState();

    void Awake() override;

  private:
    bool isActivate = false;
};

}  // namespace stompwalk
