#pragma once
#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "services/platform_config.h"

namespace stompwalk {

class ADListener;
class ExitDialog;
class RewardVideoOverlay;

// The device bridge of the desktop: it stands in for the store's ad and channel service, configured by
// "Platform.json" (PlatformConfig). Banners, interstitials, native ads and the store pages are logged; a
// rewarded video is an overlay on the publisher's canvas that runs out after its set length, or is closed
// early by the player. Its exit dialog (when it has one) asks before the game ends.
//
// Its reports reach the listener from this component's Update, never inside the call that asked for them,
// as messages from the device would. One report per video shown, in the order they were asked for: videos
// asked for while one is on screen play one after the other.
class MarReceive : public engine::Component {
  public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Init(ADListener* listener, bool isdebug, bool isLogin);
    ADListener* adListener() const { return listener_.get(); }
    const PlatformConfig& config() const { return config_; }
    // Tests and tools may change the behaviour of a running bridge.
    PlatformConfig& config() { return config_; }

    std::string GetChannel() const { return config_.channel; }

    void ShowBanner(const std::string& code);
    void HideBanner();
    bool bannerShown() const { return bannerShown_; }

    bool IsInterstitialReady() const { return config_.interstitialReady; }
    void ShowInterstitial();
    int interstitialsShown() const { return interstitials_; }

    bool IsRewardVideoReady() const { return config_.rewardedVideoReady; }
    void ShowRewardVideo();
    // The overlay of the video on screen, or null.
    RewardVideoOverlay* currentVideo() const;
    // Videos asked for whose report has not been sent yet (on screen, waiting, or reported this frame).
    int videosPending() const {
        return static_cast<int>(waitingVideos_ + reports_.size()) + (playing_ ? 1 : 0);
    }

    bool IsNativeReady() const { return config_.nativeAdReady; }
    void ShowNative();
    void HideNative();
    void CheckNative();
    bool nativeShown() const { return nativeShown_; }

    void OpenMoreGame();
    void OpenProtocol();

    bool SupportsExit() const { return config_.exitDialog; }
    // The back key: opens the exit dialog, or answers No when it is already asking. Without a dialog of
    // its own (exitDialog off) the bridge leaves at once.
    void Exit();
    bool exitDialogOpen() const { return exitDialog_.get() != nullptr; }
    ExitDialog* exitDialog() const { return exitDialog_.get(); }
    // The dialog's answer: Yes ends the run (the game settles and saves as it quits).
    void OnExitAnswered(bool yes);

    // The overlay's end: watched to the end or left early.
    void OnVideoEnded(bool watched);

  private:
    void PlayNextVideo();

    PlatformConfig config_;
    engine::Handle<ADListener> listener_;
    bool isdebug_ = false;
    bool isLogin_ = false;
    bool bannerShown_ = false;
    bool nativeShown_ = false;
    int interstitials_ = 0;
    int waitingVideos_ = 0;
    bool playing_ = false;
    engine::Handle<RewardVideoOverlay> overlay_;
    engine::Handle<ExitDialog> exitDialog_;
    // Results waiting to reach the listener: "1" watched, "0" left early.
    std::deque<std::string> reports_;
};

}  // namespace stompwalk
