/*
 * Plays the requested rewarded videos one at a time and turns each ending into a queued code for
 * the listener. ShowRewardVideo raises a waiting counter, PlayNextVideo moves one request from it
 * to the screen, OnVideoEnded queues the result, and Update delivers it and then starts the next.
 * Init has to supply the listener before results arrive, since Update drops a result that finds
 * none.
 */
#include "services/mar_receive.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "services/ad_listener.h"
#include "services/exit_dialog.h"
#include "services/reward_video_overlay.h"
#include "services/sdk.h"

namespace stompwalk {
namespace {

void Say(const std::string& what) {
    engine::Log::Info("bridge: " + what);
}

}  // namespace

void MarReceive::Awake() {
    config_ = PlatformConfig::Of(runtime());
}

void MarReceive::Init(ADListener* listener, bool isdebug, bool isLogin) {
    listener_ = listener;
    isdebug_ = isdebug;
    isLogin_ = isLogin;
    Say("channel " + config_.channel + (isdebug_ ? ", debug" : "") + (isLogin_ ? ", logged in" : ""));
}

void MarReceive::Update() {
    // An overlay taken away from outside (its canvas went) counts as a video left early.
    if (playing_ && !overlay_) OnVideoEnded(false);
    while (!reports_.empty()) {
        // Copied before the pop, because the reference from front() dies with the entry.
        const std::string code = reports_.front();
        reports_.pop_front();
        // Looked up again for each report, since the callback before it may have destroyed the
        // listener.
        ADListener* listener = listener_.get();
        if (!listener) {
            engine::Log::Warning("bridge: rewarded video result \"" + code +
                                 "\" with no ad listener; dropped");
            continue;
        }
        runtime().Guard("RewardVideo", listener->name(), [&] { listener->RewardVideo(code); });
    }
    // Comes after the reports, so the listener hears of one video before Update opens the next. A
    // callback may already have started one, and then playing_ holds the rest back.
    if (!playing_ && waitingVideos_ > 0) PlayNextVideo();
}

void MarReceive::OnDestroy() {
    if (RewardVideoOverlay* overlay = overlay_.get()) engine::Destroy(overlay->gameObject);
    if (ExitDialog* dialog = exitDialog_.get()) engine::Destroy(dialog->gameObject);
}

void MarReceive::ShowBanner(const std::string& code) {
    if (!bannerShown_) Say("banner shown (" + code + ")");
    bannerShown_ = true;
}

void MarReceive::HideBanner() {
    if (bannerShown_) Say("banner hidden");
    bannerShown_ = false;
}

void MarReceive::ShowInterstitial() {
    ++interstitials_;
    Say("interstitial shown");
}

void MarReceive::ShowRewardVideo() {
    // With two calls in a row, the first takes the counter from 0 to 1 and back to 0 as its video
    // opens; the second leaves it at 1 until Update finds nothing playing.
    ++waitingVideos_;
    if (!playing_) PlayNextVideo();
}

RewardVideoOverlay* MarReceive::currentVideo() const {
    return overlay_.get();
}

void MarReceive::PlayNextVideo() {
    --waitingVideos_;
    // Set before Open, because OnVideoEnded ignores an ending while nothing plays and a failed
    // Open must still produce its "0" report.
    playing_ = true;
    Say("rewarded video shown");
    overlay_ = RewardVideoOverlay::Open(*this, config_.videoSeconds,
                                        config_.videoEnds == PlatformConfig::VideoEnd::Reward);
    if (!overlay_) OnVideoEnded(false);
}

void MarReceive::OnVideoEnded(bool watched) {
    // The first ending wins; a second one for the same video adds no report.
    if (!playing_) return;
    playing_ = false;
    overlay_.reset();
    Say(watched ? "rewarded video watched" : "rewarded video closed early");
    reports_.push_back(watched ? "1" : "0");
}

void MarReceive::ShowNative() {
    nativeShown_ = true;
    Say("native ad shown");
}

void MarReceive::HideNative() {
    if (nativeShown_) Say("native ad hidden");
    nativeShown_ = false;
}

void MarReceive::CheckNative() {
    Say("native ad checked");
}

void MarReceive::OpenMoreGame() {
    Say("more games page");
}

void MarReceive::OpenProtocol() {
    Say("privacy agreement page");
}

void MarReceive::Exit() {
    if (!config_.exitDialog) {
        Say("exit: leaving");
        QuitApplication();
        return;
    }
    if (ExitDialog* open = exitDialog_.get()) {
        open->Answer(false);
        return;
    }
    Say("exit dialog shown");
    exitDialog_ = ExitDialog::Open(*this);
    // No dialog can be shown: leaving is what the player asked for.
    if (!exitDialog_) QuitApplication();
}

void MarReceive::OnExitAnswered(bool yes) {
    exitDialog_.reset();
    Say(yes ? "exit dialog: leaving" : "exit dialog: staying");
    if (yes) QuitApplication();
}

}  // namespace stompwalk
