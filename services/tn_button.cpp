/*
 * Routes button clicks to the publisher service: TNButton::Start attaches one listener that calls
 * the virtual OnClick, and each derived button overrides that with its own request.
 */
#include "services/tn_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "services/publisher.h"

namespace stompwalk {

void TNButton::Start() {
    engine::Button* b = gameObject->GetComponent<engine::Button>();
    if (!b) b = gameObject->AddComponent<engine::Button>();
    button = b;
    b->onClick.RemoveAllListeners();
    // The listener holds a handle, so a click that arrives after this component is gone does
    // nothing.
    engine::Handle<TNButton> self(this);
    b->onClick.AddListener([self] {
        if (self) self->OnClick();
    });
}

void FeedbackButton::OnEnable() {
    gameObject->SetActive(false);
}

void FeedbackButton::OnClick() {
    Publisher::Instance().OpenReviewPage();
}

void FollowUsButton::OnClick() {
    Publisher::Instance().ShowFollowUs();
}

void PrivacyPolicyButton::OnClick() {
    engine::Log::Info("Privacy button clicked");
    Publisher::Instance().OpenPrivacyPage();
}

}  // namespace stompwalk
