/*
 * Shows a message popup and reports when it is closed. Show builds the tree from the template,
 * fills in text and callback and places it on the publisher's canvas; Awake connects the OK button
 * to Close. The flag closed_ ensures that the callback runs at most once.
 */
#include "services/tn_popup.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/tavrin_manager.h"

namespace stompwalk {

TNPopup* TNPopup::Show(const std::string& text, std::function<void()> onClose) {
    engine::Runtime& rt = engine::Runtime::Current();
    auto built = rt.templates.Build(kTemplate, nlohmann::json::object());
    TNPopup* popup = built ? built->GetComponent<TNPopup>() : nullptr;
    if (!popup) {
        engine::Log::Error(std::string("the template \"") + kTemplate + "\" is missing: \"" + text +
                           "\" not shown");
        // Whoever waits for the popup to close must not wait for ever.
        if (onClose) onClose();
        return nullptr;
    }
    if (engine::Transform* t = built->transform->Find("Panel/Text"))
        if (auto* label = t->gameObject->GetComponent<engine::Text>()) label->text = text;
    popup->onClose_ = std::move(onClose);
    // Placing hands over ownership of the tree, so text and callback are set first. `popup` points
    // into that same tree.
    engine::Place(std::move(built), PublisherCanvas());
    return popup;
}

void TNPopup::Awake() {
    if (engine::Transform* ok = transform->Find("Panel/OK"))
        if (auto* button = ok->gameObject->GetComponent<engine::Button>()) {
            engine::Handle<TNPopup> self(this);
            button->onClick.AddListener([self] {
                if (self) self->Close();
            });
        }
}

void TNPopup::Close() {
    // Stops a second tap, or a Close called from inside the callback.
    if (closed_) return;
    closed_ = true;
    // Hides the popup at once, whenever the destruction itself is carried out.
    gameObject->SetActive(false);
    engine::Destroy(gameObject);
    // Runs last, on a callback already moved out of the member, so it may open another popup.
    if (auto fn = std::exchange(onClose_, nullptr)) fn();
}

}  // namespace stompwalk
