/*
 * Drives the advertising facade on a headless runtime and checks what reaches the caller, the
 * bridge and the screen. A test sets platform values, starts the facade, makes requests through it
 * or through TavrinInterface, then steps frames by hand. Video answers come back through callbacks
 * collected in a Results list, so their order is checked along with their values. Tests that loop
 * over several configurations build a separate runtime for each one, because the channel and video
 * settings are put in place before the facade starts.
 */
#include "services/sdk.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/localization.h"
#include "services/channel_elements.h"
#include "services/exit_dialog.h"
#include "services/reward_video_overlay.h"
#include "services/tavrin_interface.h"
#include "services/tn_popup.h"
#include "services/tn_reward_ad.h"
#include "tests/services/ads_fixture.h"

namespace stompwalk {
namespace {

using test::AdsTest;
using Results = std::vector<std::pair<std::string, bool>>;

// The callback holds a reference to the list, so `results` must outlive any request still waiting;
// the tag is copied and needs no such care.
std::function<void(bool)> Into(Results& results, std::string tag) {
    return [&results, tag](bool ok) { results.emplace_back(tag, ok); };
}

TEST_F(AdsTest, TheBootstrapMakesAPersistentFacadeThatStartsOnTheConfiguredChannel) {
    RegisterServices(h.rt());
    h.rt().Boot();
    engine::GameObject* manager = engine::GameObject::Find("TavrinManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<SDK>().size(), 1u);
    EXPECT_EQ(manager->scene(), h.rt().scenes.persistentScene());
    EXPECT_EQ(h.rt().time.targetFrameRate, 60);
    ASSERT_EQ(SDK::Instance(), manager->GetComponent<SDK>());

    // SDK::Instance() is already set straight after Boot, but the bridge and the channel number
    // are read only after a first frame.
    h.Step();
    SDK& sdk = *SDK::Instance();
    ASSERT_TRUE(sdk.marReceive);
    EXPECT_EQ(sdk.marReceive->gameObject, manager);
    EXPECT_EQ(sdk.marReceive->adListener(), &sdk);
    EXPECT_EQ(SDK::AndroidHonor::honornumber(), "1007");
    EXPECT_FALSE(sdk.isdebug);
    EXPECT_FALSE(toast()->activeSelf());
}

TEST_F(AdsTest, ChannelSwitchesAndNativeAds) {
    // The switches are independent of each other: 1005 has native ads but neither contact nor more
    // games, and 1008 has contact alone. `native` is the answer NativeAd gives, not whether the
    // bridge shows anything.
    const struct {
        const char* channel;
        bool debug, contact, moreGames, native;
    } cases[] = {
        // Debug runs assume the OPPO channel.
        {"1000", true, true, true, true},     {"1005", false, false, false, true},
        {"1007", false, true, true, true},    {"1008", false, true, false, false},
        {"1012", false, false, false, false}, {"1238", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // A new runtime for each channel keeps the facade, its switches and the scene objects of
        // the previous case out of this one. Frames must be stepped on `run`, not on the fixture's
        // `h`.
        engine::test::Headless run;
        run.rt().log.muted = true;
        RegisterServices(run.rt());
        PlatformConfig::Of(run.rt()).channel = c.channel;
        // The elements stand in the scene before the facade starts, and hide until it switches them.
        engine::GameObject* more = engine::GameObject::New("btnMoreGame");
        more->AddComponent<openGame>();
        engine::GameObject* contact = engine::GameObject::New("contact");
        contact->AddComponent<Contanct>();
        EXPECT_FALSE(more->activeSelf());
        EXPECT_FALSE(contact->activeSelf());

        // The channel and both elements are in place before this line; the frame after it lets the
        // facade start and switch the elements.
        run.rt().templates.Instantiate("Tavrin/TavrinManager");
        run.Step();
        SDK& sdk = *SDK::Instance();
        EXPECT_EQ(SDK::AndroidHonor::honornumber(), c.channel);
        EXPECT_EQ(sdk.isdebug, c.debug);
        EXPECT_EQ(SDK::S_contact(), c.contact);
        EXPECT_EQ(SDK::S_openGame(), c.moreGames);
        EXPECT_EQ(more->activeSelf(), c.moreGames);
        EXPECT_EQ(contact->activeSelf(), c.contact);

        // An element enabled later follows the switch itself.
        engine::GameObject* late = engine::GameObject::New("contact2");
        late->AddComponent<Contanct>();
        EXPECT_EQ(late->activeSelf(), c.contact);

        MarReceive& bridge = *sdk.marReceive;
        EXPECT_EQ(sdk.NativeAd("show"), c.native);
        // In a debug run the call succeeds without touching the bridge: 1000 expects true &&
        // !true, so false, while 1005 expects true && !false, so true.
        EXPECT_EQ(bridge.nativeShown(), c.native && !c.debug);
        EXPECT_EQ(sdk.NativeAd("click"), c.native);
        // An unknown command is refused even on channels that have native ads.
        EXPECT_FALSE(sdk.NativeAd("open"));
        EXPECT_EQ(sdk.NativeAd("hide"), c.native);
        EXPECT_FALSE(bridge.nativeShown());
    }
}

TEST_F(AdsTest, NativeAdNotReadyIsNotShown) {
    config().nativeAdReady = false;
    SDK& sdk = StartFacade("1005");
    EXPECT_FALSE(sdk.NativeAd("show"));
    EXPECT_FALSE(bridge().nativeShown());
    // Hiding succeeds although nothing was shown; readiness matters only to "show".
    EXPECT_TRUE(sdk.NativeAd("hide"));
}

TEST_F(AdsTest, RewardedVideosAreAnsweredInRequestOrder) {
    config().videoSeconds = 1.0f;
    StartFacade();
    Results results;
    TavrinInterface::ShowRewardVideo(Into(results, "first"), "CLAIM x3");
    TavrinInterface::ShowRewardVideo(Into(results, "second"), "diamond");
    EXPECT_TRUE(results.empty());
    // The pending count includes the video now playing as well as the one queued behind it, and
    // one callback is held for each.
    EXPECT_EQ(bridge().videosPending(), 2);
    EXPECT_EQ(SDK::Instance()->RewardCallback.size(), 2u);

    // The player closes the first video early.
    RewardVideoOverlay* first = bridge().currentVideo();
    ASSERT_NE(first, nullptr);
    h.Step();
    EXPECT_TRUE(results.empty());
    // Reports carry no tag, so the oldest callback gets the answer. Closing the first video must
    // therefore answer "first" and leave "second" waiting.
    Tap(first->transform->Find("Close")->gameObject);
    ASSERT_EQ(results, (Results{{"first", false}}));
    EXPECT_TRUE(toast()->activeSelf());
    EXPECT_EQ(toastText(), "领取失败~ \n 视频中途退出。。。。。");

    // The second one plays to its end.
    ASSERT_NE(bridge().currentVideo(), nullptr);
    // After 0.8 s the one-second video is still running; the next 0.5 s brings it to 1.3 s, past
    // its end.
    StepSeconds(0.8f);
    EXPECT_EQ(results.size(), 1u);
    StepSeconds(0.5f);
    EXPECT_EQ(results, (Results{{"first", false}, {"second", true}}));
    EXPECT_EQ(bridge().currentVideo(), nullptr);
    EXPECT_EQ(bridge().videosPending(), 0);
    EXPECT_TRUE(SDK::Instance()->RewardCallback.empty());
}

TEST_F(AdsTest, AVideoThatRunsOutEndsAsConfigured) {
    const struct {
        PlatformConfig::VideoEnd ends;
        bool result;
    } cases[] = {{PlatformConfig::VideoEnd::Reward, true}, {PlatformConfig::VideoEnd::Closed, false}};
    for (const auto& c : cases) {
        engine::test::Headless run;
        run.rt().log.muted = true;
        RegisterServices(run.rt());
        PlatformConfig::Of(run.rt()).videoSeconds = 0.5f;
        PlatformConfig::Of(run.rt()).videoEnds = c.ends;
        run.rt().templates.Instantiate("Tavrin/TavrinManager");
        run.Step();
        Results results;
        // Game time stands still; the video runs in real time all the same.
        run.rt().time.timeScale = 0.0f;
        TavrinInterface::ShowRewardVideo(Into(results, "v"), "GET+3");
        // 20 frames of 1/30 s make about 0.67 s, enough for the 0.5 s video to run out.
        run.Step(20);
        EXPECT_EQ(results, (Results{{"v", c.result}}));
    }
}

TEST_F(AdsTest, DebugVideosAnswerInsideTheRequest) {
    for (Video_ video : {Video_::Finish, Video_::fail}) {
        engine::test::Headless run;
        run.rt().log.muted = true;
        RegisterServices(run.rt());
        PlatformConfig::Of(run.rt()).channel = "1000";
        run.rt().templates.Instantiate("Tavrin/TavrinManager");
        run.Step();
        SDK& sdk = *SDK::Instance();
        ASSERT_TRUE(sdk.isdebug);
        sdk.video = video;

        Results results;
        TavrinInterface::ShowRewardVideo(Into(results, "v"), "CLAIM");
        // No frame is stepped after the request, so the answer must have come before
        // ShowRewardVideo returned. A caller has to be ready for its callback to run that early.
        EXPECT_EQ(results, (Results{{"v", video == Video_::Finish}}));
        EXPECT_TRUE(sdk.RewardCallback.empty());
        EXPECT_EQ(sdk.marReceive->videosPending(), 0);
        // Only the failed video brings up the tips object; a finished one leaves it hidden.
        EXPECT_EQ(sdk.tips->activeSelf(), video == Video_::fail);
    }
}

TEST_F(AdsTest, NoVideoReadyToastsAndNeverCallsBack) {
    config().rewardedVideoReady = false;
    SDK& sdk = StartFacade();
    Results results;
    TavrinInterface::ShowRewardVideo(Into(results, "v"), "diamond");
    EXPECT_TRUE(toast()->activeSelf());
    EXPECT_EQ(toastText(), "暂时没有获取到广告");
    EXPECT_TRUE(Logged("toast: 暂时没有获取到广告"));
    // The request is dropped rather than queued, so its caller hears neither true nor false and
    // must not wait for an answer.
    EXPECT_TRUE(sdk.RewardCallback.empty());
    EXPECT_EQ(bridge().currentVideo(), nullptr);
    // Ten seconds leave ample time for a late callback to show itself.
    StepSeconds(10.0f);
    EXPECT_TRUE(results.empty());
}

TEST_F(AdsTest, AReportWithNoRequestWaitingIsIgnored) {
    SDK& sdk = StartFacade();
    // This report arrives with an empty callback queue. It must be neither a crash nor an answer
    // kept for later: the next request still gets false from its own closed video.
    sdk.RewardVideo("1");
    EXPECT_TRUE(Logged("no request waiting"));
    Results results;
    TavrinInterface::ShowRewardVideo(Into(results, "v"), "diamond");
    bridge().currentVideo()->Close();
    h.Step();
    EXPECT_EQ(results, (Results{{"v", false}}));
}

TEST_F(AdsTest, ALeftVideoWithThePopupRunsNotSuccessOnlyOnceThePopupCloses) {
    StartFacade();
    h.rt().Get<engine::Localization>().SetCurrentLanguage("English");
    int success = 0, failure = 0;
    // The final `true` asks for the popup, which puts itself between the closed video and the
    // failure callback.
    ASSERT_TRUE(TNRewardAd::Instance().ShowRV(
        "shoe_7", [&] { ++success; }, [&] { ++failure; }, true));
    bridge().currentVideo()->Close();
    h.Step();
    TNPopup* popup = engine::GameObject::FindObjectOfType<TNPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform->Find("Panel/Text")->gameObject->GetComponent<engine::Text>()->text,
              h.rt().Get<engine::Localization>().Translate("AD/BREAK"));
    // The video has already ended here, yet the failure callback waits for the tap on OK. It then
    // runs once, and the popup is gone.
    EXPECT_EQ(failure, 0);
    Tap(popup->transform->Find("Panel/OK")->gameObject);
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<TNPopup>(), nullptr);
}

// Codes "0" and "1" show the banner and "2" hides it, each answering 100. Other codes, the empty
// one included, answer 200 and leave the banner as it was, which is why it is still shown at the
// end.
TEST_F(AdsTest, BannerCodes) {
    SDK& sdk = StartFacade();
    EXPECT_EQ(sdk.Banner("0"), 100);
    EXPECT_TRUE(bridge().bannerShown());
    EXPECT_EQ(sdk.Banner("2"), 100);
    EXPECT_FALSE(bridge().bannerShown());
    EXPECT_EQ(sdk.Banner("1"), 100);
    EXPECT_TRUE(bridge().bannerShown());
    EXPECT_EQ(sdk.Banner("3"), 200);
    EXPECT_EQ(sdk.Banner(""), 200);
    EXPECT_TRUE(bridge().bannerShown());
}

TEST_F(AdsTest, DebugModeShowsPlaceholders) {
    SDK& sdk = StartFacade("1000");
    // The placeholders depend on this flag as well as on the debug channel.
    sdk.isAd = true;
    EXPECT_EQ(sdk.Banner("0"), 100);
    EXPECT_TRUE(sdk.banner_->activeSelf());
    // Debug mode answers 100 even to a code that gets 200 on a normal channel.
    EXPECT_EQ(sdk.Banner("7"), 100);
    EXPECT_EQ(sdk.Banner("2"), 100);
    EXPECT_FALSE(sdk.banner_->activeSelf());
    EXPECT_FALSE(bridge().bannerShown());

    sdk.Inters();
    EXPECT_TRUE(sdk.inter_->activeSelf());
    EXPECT_TRUE(sdk.NativeAd("show"));
    EXPECT_TRUE(sdk.native_->activeSelf());
    EXPECT_EQ(bridge().interstitialsShown(), 0);

    // Without isAd nothing shows.
    sdk.isAd = false;
    // With the flag off even "hide" has no effect, so the placeholder shown earlier stays active.
    sdk.NativeAd("hide");
    EXPECT_TRUE(sdk.native_->activeSelf());
}

TEST_F(AdsTest, InterstitialsComeLaterAndOnlyWhenReady) {
    SDK& sdk = StartFacade();
    // The interstitial is delayed: none after 0.5 s, one after 1.0 s.
    sdk.Inters();
    StepSeconds(0.5f);
    EXPECT_EQ(bridge().interstitialsShown(), 0);
    StepSeconds(0.5f);
    EXPECT_EQ(bridge().interstitialsShown(), 1);

    // Readiness is changed after the facade has started and still takes effect, so it is not fixed
    // at startup. The 1.5 s that follow outlast the delay seen above.
    bridge().config().interstitialReady = false;
    sdk.Inters();
    StepSeconds(1.5f);
    EXPECT_EQ(bridge().interstitialsShown(), 1);
}

TEST_F(AdsTest, AToastStaysItsFullTimeAfterAnEarlierOne) {
    SDK& sdk = StartFacade();
    sdk.AndroidToast("one");
    StepSeconds(1.0f);
    sdk.AndroidToast("two");
    // Two seconds in, the first toast's time is over while the second is only 1.0 s old. Were the
    // first one's timer left running, it would hide "two" here. By 2.7 s the second is 1.7 s old
    // and gone, so a toast lasts between 1.0 and 1.7 s.
    StepSeconds(1.0f);
    EXPECT_TRUE(toast()->activeSelf());
    EXPECT_EQ(toastText(), "two");
    StepSeconds(0.7f);
    EXPECT_FALSE(toast()->activeSelf());
    EXPECT_TRUE(Logged("toast: two"));
}

TEST_F(AdsTest, TheBackKeyQuitsAtOnceWithoutTheBridgesDialog) {
    config().exitDialog = false;
    StartFacade();
    // The injected key is down for one frame and up in the next, and it is the release that quits.
    h.input().InjectKeyPress(engine::Key::Escape);
    h.Step();
    EXPECT_FALSE(h.rt().Get<engine::Application>().quitting()) << "the key is let go a frame later";
    h.Step();
    EXPECT_TRUE(h.rt().Get<engine::Application>().quitting());
    EXPECT_EQ(bridge().exitDialog(), nullptr);
}

TEST_F(AdsTest, TheBridgesDialogAsksTheBackKeyAgainSaysNoAndYesQuits) {
    config().exitDialog = true;
    StartFacade();
    auto& app = h.rt().Get<engine::Application>();
    h.input().InjectKeyPress(engine::Key::Escape);
    h.Step(2);
    ExitDialog* dialog = bridge().exitDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog stops game time while it is up, and either way of answering no has to give it
    // back; the scale is checked to return to 1 below.
    EXPECT_EQ(h.rt().time.timeScale, 0.0f);
    EXPECT_TRUE(Logged("bridge: exit dialog shown"));
    // A second back key counts as No: the dialog goes and the run continues.
    h.input().InjectKeyPress(engine::Key::Escape);
    h.Step(2);
    EXPECT_EQ(bridge().exitDialog(), nullptr);
    EXPECT_EQ(h.rt().time.timeScale, 1.0f);
    EXPECT_FALSE(app.quitting());

    // The window's close button asks the same; Yes, tapped, ends the run.
    h.input().InjectCloseRequest();
    // One frame is enough here, since a close request has no key release to wait for.
    h.Step();
    dialog = bridge().exitDialog();
    ASSERT_NE(dialog, nullptr);
    Tap(dialog->transform->Find("Card/Yes")->gameObject);
    EXPECT_TRUE(app.quitting());
    EXPECT_TRUE(Logged("bridge: exit dialog: leaving"));
}

TEST_F(AdsTest, AVideoWaitsWhileTheExitDialogAsks) {
    config().exitDialog = true;
    config().videoSeconds = 1.0f;
    SDK& sdk = StartFacade();
    ASSERT_TRUE(sdk.Video(ADData{}));
    h.Step();
    RewardVideoOverlay* video = bridge().currentVideo();
    ASSERT_NE(video, nullptr);
    // Videos run in real time even at time scale 0, so the dialog's stopping of game time would
    // not hold this one; it has to be paused on its own account.
    const float left = video->remaining();
    h.input().InjectKeyPress(engine::Key::Escape);
    StepSeconds(2.0f);
    ASSERT_NE(bridge().exitDialog(), nullptr);
    // Two seconds would have finished the one-second video. The tolerance of 0.1 s covers what
    // plays before the key is released and the dialog opens.
    EXPECT_NEAR(video->remaining(), left, 0.1f);
    bridge().exitDialog()->Answer(false);
    // At most one second was left, so 1.5 s after the No the video has ended.
    StepSeconds(1.5f);
    EXPECT_EQ(bridge().currentVideo(), nullptr);
}

TEST_F(AdsTest, ANewerFacadeReplacesTheOlder) {
    SDK& older = StartFacade();
    // The handle turns false once its object is destroyed. The reference `older` has no such check
    // and must not be used after the step below.
    engine::Handle<engine::GameObject> olderObject(older.gameObject);
    engine::GameObject* newer = h.rt().templates.Instantiate("Tavrin/TavrinManager");
    // The newer facade takes over during Instantiate, before any frame; the older object is gone
    // after the next one.
    EXPECT_EQ(SDK::Instance(), newer->GetComponent<SDK>());
    h.Step();
    EXPECT_FALSE(olderObject);
    EXPECT_EQ(SDK::Instance(), newer->GetComponent<SDK>());
}

TEST_F(AdsTest, AnalyticsEventsGoOutOnTheirChannel) {
    // No facade is started in this test, so the event needs only the analytics service.
    TavrinInterface::TavrinEvent("Stage", TavrinEvent::enter, "Level1");
    const auto& events = engine::Analytics::Instance().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].channel, 32);
    EXPECT_EQ(events[0].sort, "Stage");
    EXPECT_EQ(events[0].type, "enter");
    EXPECT_EQ(events[0].position, "Level1");
    // The call passes neither a value nor an extra text, and they arrive as 0 and an empty string.
    EXPECT_EQ(events[0].value, 0.0);
    EXPECT_EQ(events[0].extra, "");
}

TEST_F(AdsTest, AnInterstitialCallsBackBeforeItReturns) {
    StartFacade();
    bool called = false;
    TavrinInterface::ShowInterstitial([&] { called = true; });
    // No frame has passed, so the callback is not a sign that an ad was seen; the bridge's count
    // is still 0 below.
    EXPECT_TRUE(called);
    // The callback may be left out.
    TavrinInterface::ShowInterstitial();
    EXPECT_EQ(bridge().interstitialsShown(), 0);
}

}  // namespace
}  // namespace stompwalk
