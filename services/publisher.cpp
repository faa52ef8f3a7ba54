/*
 * Logs each publisher page that is asked for and remembers its name, using one instance per
 * runtime.
 */
#include "services/publisher.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace stompwalk {

Publisher& Publisher::Instance() {
    return engine::Runtime::Current().Get<Publisher>();
}

void Publisher::Open(const std::string& page) {
    opened_.push_back(page);
    engine::Log::Info("publisher: " + page + " page");
}

void Publisher::OpenReviewPage() {
    Open("review");
}
void Publisher::ShowFollowUs() {
    Open("followUs");
}
void Publisher::OpenPrivacyPage() {
    Open("privacy");
}

bool Publisher::AllowReviewPrompt() {
    // Asking uses up the permission: the first call returns true, later ones false.
    if (reviewPrompted_) return false;
    reviewPrompted_ = true;
    return true;
}

}  // namespace stompwalk
