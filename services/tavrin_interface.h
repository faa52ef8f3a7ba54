#pragma once
#include <functional>
#include <string>

namespace stompwalk {

// Log channels of the publisher's analytics manager.
enum class TavrinLogType { TavrinSdk = 32 };

// Words of the analytics events.
struct TavrinEvent {
    static constexpr const char* pre_start = "pre_start";
    static constexpr const char* Click = "Click";
    static constexpr const char* revive = "revive";
    static constexpr const char* click = "click";
    static constexpr const char* impression = "impression";
    static constexpr const char* enter = "enter";
    static constexpr const char* pass = "pass";
    static constexpr const char* fail = "fail";
};

// What the panels call for ads and analytics.
class TavrinInterface {
  public:
    // Shows a rewarded video: `callback(true)` once it was watched to the end, `callback(false)` once it
    // ended without reward. With no video available a toast says so and `callback` never runs. `position`
    // names the placement; it is not passed on.
    static void ShowRewardVideo(std::function<void(bool)> callback, const std::string& position = "");
    // Shows nothing and calls `callback` (if given) before it returns.
    static void ShowInterstitial(const std::function<void()>& callback = nullptr);
    // An analytics design event on the channel TavrinSdk, value 0, no extra text.
    static void TavrinEvent(const std::string& sort, const std::string& type, const std::string& position);
};

}  // namespace stompwalk
