/*
 * Runs tweens on real widgets in the fixture's headless canvas and reads the results back through
 * the widgets' getters. Time advances only through h.Step, so the number of steps decides how far
 * a tween has come.
 */
#include "engine/ui/ui_tweens.h"

#include <gtest/gtest.h>

#include "engine/tween/tween_kinds.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace engine::test {
namespace {

using UiTweensTest = UiTest;

TEST_F(UiTweensTest, WidgetTweensLandOnTheirTargetsAndComplete) {
    Image* cover = ui::MakeImage(canvas, "bg", ui::kStretch, Vector2(0), Vector2(0), "", ui::kClear);
    Image* bar = ui::MakeImage(canvas, "imgMask", ui::kCenter, Vector2(0), Vector2(100));
    // Three steps into a 2 s tween, a fill that began from 0 would still be far below 0.8, so the
    // later check shows that it starts from the current amount.
    bar->SetFillAmount(0.8f);
    Text* text = ui::MakeText(canvas, "txtTips", ui::kCenter, Vector2(0), Vector2(100), "+5");
    CanvasGroup* group = ui::AddCanvasGroup(ui::MakeRect(canvas, "Group", ui::kStretch), 1.0f);
    RectTransform* line =
        ui::MakeRect(canvas, "Line", ui::kTop, Vector2(0, -10), Vector2(50))->GetComponent<RectTransform>();
    int done = 0;
    tween::Fade(cover, 1.0f, 0.5f).OnComplete([&] { ++done; });
    tween::FillAmount(bar, 1.0f, 2.0f).OnComplete([&] { ++done; });
    tween::Fade(text, 0.0f, 0.3f).OnComplete([&] { ++done; });
    tween::Fade(group, 0.25f, 0.3f).OnComplete([&] { ++done; });
    // Both tweens run on one rect at once, so neither may overwrite the other's axis: (0, -10) has
    // to end at (120, -200).
    tween::AnchorPosX(line, 120.0f, 0.4f).OnComplete([&] { ++done; });
    tween::AnchorPosY(line, -200.0f, 0.4f).OnComplete([&] { ++done; });

    h.Step(3);
    EXPECT_GT(cover->alpha(), 0.0f);
    EXPECT_LT(cover->alpha(), 1.0f);
    EXPECT_GT(bar->fillAmount(), 0.8f);
    h.Step(60);
    EXPECT_EQ(done, 6);
    EXPECT_EQ(cover->alpha(), 1.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(text->alpha(), 0.0f);
    EXPECT_EQ(group->alpha(), 0.25f);
    ExpectNear(line->anchoredPosition(), Vector2(120, -200));
}

TEST_F(UiTweensTest, KillingByWidgetStopsItsTweensAndANullWidgetMakesNone) {
    Image* cover = ui::MakeImage(canvas, "bg", ui::kStretch, Vector2(0), Vector2(0), "", ui::kClear);
    bool completed = false;
    tween::Fade(cover, 1.0f, 1.0f).OnComplete([&] { completed = true; });
    h.Step(3);
    // Kill returns how many tweens it stopped. The alpha stays where the third step left it,
    // neither reset nor moved on to the target.
    EXPECT_EQ(tween::Kill(cover), 1);
    const float stopped = cover->alpha();
    h.Step(60);
    EXPECT_EQ(cover->alpha(), stopped);
    EXPECT_FALSE(completed);

    rt().log.muted = true;
    // Fade takes graphics and canvas groups, so the cast picks which one the null stands for.
    EXPECT_FALSE(tween::Fade(static_cast<Graphic*>(nullptr), 1.0f, 1.0f).IsActive());
    EXPECT_FALSE(tween::AnchorPosX(nullptr, 1.0f, 1.0f).IsActive());
}

}  // namespace
}  // namespace engine::test
