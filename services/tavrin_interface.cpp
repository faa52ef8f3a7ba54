/*
 * Forwards ad and analytics requests from the panels: a rewarded video goes to TNRewardAd, an
 * event goes to the analytics service, and an interstitial request only runs its callback.
 */
#include "services/tavrin_interface.h"

#include "engine/services/analytics.h"
#include "services/tn_reward_ad.h"

namespace stompwalk {

void TavrinInterface::ShowRewardVideo(std::function<void(bool)> callback, const std::string& position) {
    // The final false keeps the "AD/BREAK" popup off, so a video left early reports
    // callback(false) directly.
    TNRewardAd::Instance().ShowRV(
        position,
        [callback] {
            // Calling an empty std::function throws, hence the test.
            if (callback) callback(true);
        },
        [callback] {
            if (callback) callback(false);
        },
        false);
}

void TavrinInterface::ShowInterstitial(const std::function<void()>& callback) {
    if (callback) callback();
}

void TavrinInterface::TavrinEvent(const std::string& sort, const std::string& type,
                                  const std::string& position) {
    engine::Analytics::Instance().DesignEvent(static_cast<int>(TavrinLogType::TavrinSdk), sort, type,
                                              position, 0.0, "");
}

}  // namespace stompwalk
