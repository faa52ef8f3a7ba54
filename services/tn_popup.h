#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace stompwalk {

// The publisher's message popup: a text in "Panel/Text" and an OK button in "Panel/OK" on the publisher's
// canvas. Closing it (the button) removes it and then runs its close callback once.
class TNPopup : public engine::Component {
  public:
    static constexpr const char* kTemplate = "Tavrin/Popup";

    // Opens a popup with `text`; null (logged, and `onClose` run at once) if the template is missing.
    static TNPopup* Show(const std::string& text, std::function<void()> onClose);

    void Awake() override;
    void Close();

  private:
    std::function<void()> onClose_;
    bool closed_ = false;
};

}  // namespace stompwalk
