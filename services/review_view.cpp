#include "services/review_view.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "services/publisher.h"

namespace stompwalk {

void ReviewView::Show(std::function<void()> closeCallback) {
    closeCallback_ = std::move(closeCallback);
    if (Publisher::Instance().AllowReviewPrompt())
        engine::Log::Info("review: this store cannot open a review prompt");
    // Nothing is shown either way, so whoever waits for the prompt to close goes on now.
    if (auto fn = std::exchange(closeCallback_, nullptr)) fn();
}

void ReviewView::OnGoReivew() {
    Publisher::Instance().OpenReviewPage();
    OnCancel();
}

void ReviewView::OnCancel() {
    if (auto fn = std::exchange(closeCallback_, nullptr)) fn();
    gameObject->SetActive(false);
    engine::Destroy(gameObject);
}

}  // namespace stompwalk
