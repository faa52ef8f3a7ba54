/*
 * Checks how a rect's anchors, pivot, anchored position and size delta turn into a world rect, and
 * how changes made later flow back into them. Rects are built under a 720 x 1280 canvas whose
 * origin is its bottom left corner, so world coordinates can be worked out by hand. An anchored
 * position runs from the anchor point to the pivot, and a size delta is added to the span between
 * the anchors. Parents are resized, scaled, turned or swapped after the children exist, so a rect
 * has to follow its parent's current state.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "tests/engine/ui/ui_test_support.h"

namespace engine::test {
namespace {

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, RootCanvasCoversTheReferenceCanvasWithWorldUnitsAsCanvasUnits) {
    RectTransform* r = canvas->GetComponent<RectTransform>();
    ASSERT_NE(r, nullptr);
    ExpectNear(r->size(), Vector2(720, 1280));
    const Rect w = r->worldRect();
    ExpectNear(w.min, Vector2(0, 0));
    ExpectNear(w.max(), Vector2(720, 1280));
}

// Each case lays a child out in a 400 x 200 parent sitting at canvas (100, 300)..(500, 500).
struct LayoutCase {
    const char* name;
    ui::Anchors anchors;
    Vector2 pos;
    Vector2 size;
    Vector2 expectMin;
    Vector2 expectSize;
};

class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// Reading the anchored position back checks the inverse as well: the value given to the layout
// must be recovered from the placed transform.
TEST_P(RectLayoutTest, ChildRectInCanvasUnits) {
    const LayoutCase& c = GetParam();
    GameObject* parent =
        ui::MakeRect(canvas, "Parent", ui::kBottomLeft, Vector2(100, 300), Vector2(400, 200));
    GameObject* child = ui::MakeRect(parent, "Child", c.anchors, c.pos, c.size);
    const Rect w = child->GetComponent<RectTransform>()->worldRect();
    ExpectNear(w.min, c.expectMin);
    ExpectNear(w.size, c.expectSize);
    ExpectNear(child->GetComponent<RectTransform>()->anchoredPosition(), c.pos);
}

// For Centre, the anchor is the parent's middle (300, 400), the offset puts the pivot at (310,
// 380), and half the size takes the minimum to (285, 360). For PartialAnchors, x spans 0.25 to
// 0.75 of 400 and y spans 0.5 to 1 of 200, which gives 200 x 100 from (200, 400) with no size
// delta.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    ::testing::Values(
        LayoutCase{
            "Centre", ui::kCenter, {10, -20}, {50, 40}, {100 + 200 - 25 + 10, 300 + 100 - 20 - 20}, {50, 40}},
        LayoutCase{"TopLeftCorner", ui::kTopLeft, {5, -5}, {50, 40}, {105, 500 - 5 - 40}, {50, 40}},
        LayoutCase{"BottomRightCorner", ui::kBottomRight, {-5, 5}, {50, 40}, {500 - 5 - 50, 305}, {50, 40}},
        // Stretched both ways: the size delta adds to the parent's size (a negative one insets).
        LayoutCase{"StretchFull", ui::kStretch, {0, 0}, {0, 0}, {100, 300}, {400, 200}},
        LayoutCase{"StretchInset", ui::kStretch, {0, 0}, {-20, -40}, {110, 320}, {380, 160}},
        LayoutCase{"StretchShifted", ui::kStretch, {30, 10}, {0, 0}, {130, 310}, {400, 200}},
        // Stretched along one axis only.
        LayoutCase{"TopBand", ui::kTopStretch, {0, -10}, {0, 60}, {100, 500 - 10 - 60}, {400, 60}},
        LayoutCase{"LeftBand", ui::kLeftStretch, {20, 0}, {80, -20}, {120, 310}, {80, 180}},
        LayoutCase{"PartialAnchors",
                   ui::Anchors{{0.25f, 0.5f}, {0.75f, 1.0f}, {0.5f, 0.5f}},
                   {0, 0},
                   {0, 0},
                   {200, 400},
                   {200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, ResizingAParentKeepsItsChildrenPinnedToTheirAnchors) {
    GameObject* bar = ui::MakeRect(canvas, "Bar", ui::kTopStretch, Vector2(0, 0), Vector2(0, 100));
    GameObject* right = ui::MakeRect(bar, "Right", ui::kRight, Vector2(-10, 0), Vector2(50, 50));
    GameObject* fill = ui::MakeRect(bar, "Fill", ui::kStretch, Vector2(0), Vector2(-20, -20));
    // The width is a delta on the canvas, 720 - 200 = 520, centred from x = 100. The height has no
    // anchor span to add to, so it is 300 itself, reaching from 980 up to 1280.
    bar->GetComponent<RectTransform>()->SetSizeDelta(Vector2(-200, 300));

    // The bar is now 520 wide and 300 tall, still hanging from the top edge.
    const Rect b = bar->GetComponent<RectTransform>()->worldRect();
    ExpectNear(b.min, Vector2(100, 980));
    ExpectNear(b.size, Vector2(520, 300));
    const Rect r = right->GetComponent<RectTransform>()->worldRect();
    // The right edge sits 10 inside the bar's edge at 620. The bar's middle is at 980 + 150 =
    // 1130, and half of the child's 50 reaches up to 1155.
    ExpectNear(r.max(), Vector2(620 - 10, 980 + 150 + 25));
    ExpectNear(right->GetComponent<RectTransform>()->anchoredPosition(), Vector2(-10, 0));
    const Rect f = fill->GetComponent<RectTransform>()->worldRect();
    ExpectNear(f.min, Vector2(110, 990));
    ExpectNear(f.size, Vector2(500, 280));
}

TEST_F(RectTransformTest, PivotAndAnchorChangesKeepTheAnchoredPosition) {
    RectTransform* r = ui::MakeRect(canvas, "Box", ui::kCenter, Vector2(0), Vector2(100, 100))
                           ->GetComponent<RectTransform>();
    // The anchored position stays at zero, so the rect moves instead: its lower left corner now
    // lies on the canvas centre, where its middle was before.
    r->SetPivot(Vector2(0, 0));
    ExpectNear(r->anchoredPosition(), Vector2(0));
    ExpectNear(r->worldRect().min, Vector2(360, 640));
    r->SetAnchors(Vector2(0), Vector2(0));
    ExpectNear(r->worldRect().min, Vector2(0, 0));
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
    RectTransform* r =
        ui::MakeRect(canvas, "Panel", ui::kStretch, Vector2(0), Vector2(0))->GetComponent<RectTransform>();
    r->SetOffsetMin(Vector2(20, 40));
    // Must leave the corner set just before in place. The upper corner becomes 720 - 10 = 710 by
    // 1280 - 60 = 1220.
    r->SetOffsetMax(Vector2(-10, -60));
    const Rect w = r->worldRect();
    ExpectNear(w.min, Vector2(20, 40));
    ExpectNear(w.max(), Vector2(710, 1220));
    ExpectNear(r->offsetMin(), Vector2(20, 40));
    ExpectNear(r->offsetMax(), Vector2(-10, -60));
    // Axis 0 is the width. The anchors still span 720, so the size delta has to become 300 - 720 =
    // -420 to give a width of 300.
    r->SetSizeWithCurrentAnchors(0, 300);
    EXPECT_NEAR(r->size().x, 300, 1e-3);
}

TEST_F(RectTransformTest, TheTransformStaysTheTruthForPlacement) {
    GameObject* obj = ui::MakeRect(canvas, "Icon", ui::kTopLeft, Vector2(50, -50), Vector2(100, 100));
    RectTransform* r = obj->GetComponent<RectTransform>();
    // A move of the world position (a flying icon) shows in the anchored position and the rect.
    obj->transform->SetPosition(Vector3(400, 400, 0));
    // The pivot is the top left corner, so the centre lies half a size to the right of the new
    // position and half a size below it.
    ExpectNear(r->worldRect().center(), Vector2(400 + 50, 400 - 50));
    // Measured from the anchor at the canvas's top left corner (0, 1280), hence the y of -880.
    ExpectNear(r->anchoredPosition(), Vector2(400, 400 - 1280));
    r->SetAnchoredPosition(Vector2(0, 0));
    ExpectNear(Vector2(obj->transform->position()), Vector2(0, 1280));
}

TEST_F(RectTransformTest, ScaledAndTurnedRectsHitWhereTheyAreDrawn) {
    GameObject* parent = ui::MakeRect(canvas, "Parent", ui::kCenter, Vector2(0), Vector2(200, 200));
    parent->transform->SetLocalScale(Vector3(2, 2, 1));
    GameObject* child = ui::MakeRect(parent, "Child", ui::kCenter, Vector2(50, 0), Vector2(20, 20));
    RectTransform* r = child->GetComponent<RectTransform>();
    // Centred at 360 + 2 * 50, 40 wide.
    EXPECT_TRUE(r->ContainsPoint(Vector2(460, 640)));
    // Just inside a corner of the square, which covers 440 to 480 by 620 to 660. The parent's
    // scale doubles both the child's offset and its size.
    EXPECT_TRUE(r->ContainsPoint(Vector2(441, 621)));
    EXPECT_FALSE(r->ContainsPoint(Vector2(439, 640)));

    // Turned by 45 degrees, the square becomes a diamond reaching 20 * sqrt(2), about 28.3, from
    // its centre. A point 27 straight up is now inside, though it was outside before, and the old
    // corner falls outside.
    child->transform->SetLocalRotation(Euler(0, 0, 45));
    EXPECT_FALSE(r->ContainsPoint(Vector2(441, 621)));  // a corner of the unturned square
    EXPECT_TRUE(r->ContainsPoint(Vector2(460, 640 + 27)));

    // Turned edge-on (a card flipping over), it holds nothing.
    child->transform->SetLocalRotation(Euler(0, 90, 0));
    EXPECT_FALSE(r->ContainsPoint(Vector2(460, 640)));
}

TEST_F(RectTransformTest, ADetachedPanelKeepsItsLayoutUnderTheCanvas) {
    // Built with no canvas around it, as a panel template is.
    auto panel = ui::CreateRect("Win", ui::kStretch);
    GameObject* button =
        ui::MakeRect(panel.get(), "btnNext", ui::kBottom, Vector2(0, 120), Vector2(300, 100));
    const Rect before = button->GetComponent<RectTransform>()->worldRect();
    // With no parent, the stretched panel still takes the 720 x 1280 reference size, centred on
    // the origin. Its bottom edge is at -640, and the button's bottom pivot stands 120 above that.
    ExpectNear(before.min, Vector2(-150, -640 + 120));

    GameObject* placed = Place(std::move(panel), nullptr);
    // Passing false keeps the local layout values instead of the world position, so the panel
    // fills the canvas rather than staying centred on the origin. The button follows from (-150,
    // -520) to (210, 120) without being touched.
    placed->transform->SetParent(canvas->transform, false);
    const Rect after = button->GetComponent<RectTransform>()->worldRect();
    ExpectNear(after.min, Vector2(360 - 150, 120));
    ExpectNear(after.size, Vector2(300, 100));
    ExpectNear(placed->GetComponent<RectTransform>()->size(), Vector2(720, 1280));
}

}  // namespace
}  // namespace engine::test
