/*
 * Puts the ad, analytics, channel and publisher components on bare objects and checks what
 * activation, taps and direct calls cause. The results are read from the bridge, the analytics
 * events, the publisher's list of opened pages or the fixture's log. Tests that use bridge() must
 * call StartFacade first, because it dereferences the SDK instance. Some effects are there as soon
 * as a component is added, while others are checked only after frames have been stepped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "services/ad_controls.h"
#include "services/channel_elements.h"
#include "services/publisher.h"
#include "services/review_view.h"
#include "services/tn_button.h"
#include "tests/services/ads_fixture.h"

namespace stompwalk {
namespace {

using test::AdsTest;

TEST_F(AdsTest, AdControlsFollowTheirObject) {
    StartFacade("1005");
    engine::GameObject* panel = engine::GameObject::New("panel");
    panel->AddComponent<bannerControl>();
    panel->AddComponent<navdioControl>();
    panel->AddComponent<InsterControl>();
    // The banner and native ad show as soon as their components are added, with no frame in
    // between. The interstitial is checked after StepSeconds(1.0f), which is 30 frames.
    EXPECT_TRUE(bridge().bannerShown());
    EXPECT_TRUE(bridge().nativeShown());
    StepSeconds(1.0f);
    EXPECT_EQ(bridge().interstitialsShown(), 1);

    panel->SetActive(false);
    EXPECT_FALSE(bridge().bannerShown());
    EXPECT_FALSE(bridge().nativeShown());
    panel->SetActive(true);
    StepSeconds(1.0f);
    // The count is cumulative: one interstitial from the first showing and one more from the
    // reactivation.
    EXPECT_EQ(bridge().interstitialsShown(), 2);
}

// Without StartFacade there is no SDK instance, so adding, hiding and stepping the controls must
// all get by without one.
TEST_F(AdsTest, AdControlsWithoutAFacadeDoNothing) {
    engine::GameObject* panel = engine::GameObject::New("panel");
    panel->AddComponent<bannerControl>();
    panel->AddComponent<navdioControl>();
    panel->AddComponent<InsterControl>();
    panel->SetActive(false);
    h.Step();
    EXPECT_EQ(SDK::Instance(), nullptr);
}

TEST_F(AdsTest, AnImpressionIsSentEachTimeItsObjectShows) {
    // Built outside the scene so that sort and position are set before Place activates the object;
    // otherwise the first impression would go out without them.
    auto built = engine::GameObject::Create("btnClaim");
    auto* impression = built->AddComponent<Impression>();
    impression->sort = "Ad";
    impression->position = "CLAIM x3";
    engine::GameObject* obj = engine::Place(std::move(built));
    obj->SetActive(false);
    obj->SetActive(true);
    const auto& events = engine::Analytics::Instance().events();
    // One event comes from Place and one from the reactivation; hiding sends nothing.
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.channel, 32);
        EXPECT_EQ(e.sort, "Ad");
        EXPECT_EQ(e.type, "impression");
        EXPECT_EQ(e.position, "CLAIM x3");
    }
}

TEST_F(AdsTest, HiddenElementsAndPersistence) {
    engine::GameObject* a = engine::GameObject::New("a");
    a->AddComponent<AndroidHide>();
    engine::GameObject* b = engine::GameObject::New("b");
    b->AddComponent<AndroidCNHide>();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Activating the object again does not bring it back: the component hides it before SetActive
    // returns.
    a->SetActive(true);
    EXPECT_FALSE(a->activeSelf());

    engine::GameObject* keep = engine::GameObject::New("keep");
    keep->AddComponent<DontDestroyScript>();
    // The move to the persistent scene does not happen on adding the component; it is seen only
    // after a frame.
    EXPECT_NE(keep->scene(), h.rt().scenes.persistentScene());
    h.Step();
    EXPECT_EQ(keep->scene(), h.rt().scenes.persistentScene());
}

TEST_F(AdsTest, MoreGamesAndPrivacyReachTheBridge) {
    StartFacade("1007");
    engine::GameObject* more = engine::GameObject::New("btnMore");
    more->AddComponent<openGame>()->Click_Game();
    engine::GameObject::New("btnProtocol")->AddComponent<openProtocol>()->OpenProtocol();
    EXPECT_TRUE(Logged("bridge: more games page"));
    EXPECT_TRUE(Logged("bridge: privacy agreement page"));
    EXPECT_TRUE(more->activeSelf());
}

TEST_F(AdsTest, PublisherButtonsTakeOverTheirButton) {
    engine::GameObject* canvas = engine::ui::NewCanvas("UICanvas");
    engine::Button* button =
        engine::ui::MakeButton(canvas, "btnPrivacy", engine::ui::kCenter, engine::Vector2(0.0f),
                               engine::Vector2(200.0f, 100.0f), "Privacy");
    int oldHandler = 0;
    // This listener stands for a handler the button already had. It must stay uncalled once
    // PrivacyPolicyButton has taken the button over.
    button->onClick.AddListener([&] { ++oldHandler; });
    button->gameObject->AddComponent<PrivacyPolicyButton>();
    // A follow-us button on an object with no button of its own gets one.
    engine::GameObject* follow =
        engine::ui::MakeRect(canvas, "btnFollow", engine::ui::kTop, engine::Vector2(0.0f, -100.0f),
                             engine::Vector2(200.0f, 100.0f));
    engine::ui::AddImage(follow);
    follow->AddComponent<FollowUsButton>();
    h.Step();

    Tap(button->gameObject);
    Tap(follow);
    EXPECT_EQ(oldHandler, 0);
    EXPECT_TRUE(Logged("Privacy button clicked"));
    // The list keeps the order of the taps, so privacy comes before followUs.
    EXPECT_EQ(Publisher::Instance().opened(), (std::vector<std::string>{"privacy", "followUs"}));

    engine::GameObject* feedback = engine::ui::MakeRect(canvas, "btnFeedback", engine::ui::kBottom);
    feedback->AddComponent<FeedbackButton>();
    // Unlike the other two, the feedback button hides its object as soon as it is added.
    EXPECT_FALSE(feedback->activeSelf());
}

TEST_F(AdsTest, TheReviewViewAlwaysLetsItsCallerGoOn) {
    engine::GameObject* obj = engine::GameObject::New("ReviewView");
    auto* view = obj->AddComponent<ReviewView>();
    int closed = 0;
    view->Show([&] { ++closed; });
    view->Show([&] { ++closed; });
    // Show runs its callback before it returns, so two calls give 2 without a frame being stepped.
    EXPECT_EQ(closed, 2);

    view->OnGoReivew();
    EXPECT_EQ(Publisher::Instance().opened(), std::vector<std::string>{"review"});
    // Going to the review page does not run the callbacks again, so the caller continues once per
    // Show.
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(obj->activeSelf());
    // The view is hidden at once but destroyed by the next frame. The handle is taken before that
    // step because it can report the loss, whereas the raw pointer would dangle.
    engine::Handle<engine::GameObject> handle(obj);
    h.Step();
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace stompwalk
