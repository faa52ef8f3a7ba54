#include "engine/ui/ui_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_support.h"

namespace engine::test {
namespace {

constexpr Vector2 kMiddle{360, 640};

// Two buttons over the middle of the screen, "Back" drawn first and "Front" over it.
class UIPointerTest : public UiTest {
  protected:
    UIPointerTest() {
        back = MakeCounted("Back", Vector2(0), Vector2(300, 300));
        front = MakeCounted("Front", Vector2(0), Vector2(100, 100));
    }
    Button* MakeCounted(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        Button* b = ui::MakeButton(parent ? parent : canvas, name, ui::kCenter, pos, size, name);
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    Button* back = nullptr;
    Button* front = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UIPointerTest, TheClickGoesToTheFrontMostWidget) {
    EXPECT_EQ(pointer().ClickAt(kMiddle), front);
    EXPECT_EQ(pointer().ClickAt(kMiddle + Vector2(100, 0)), back);
    EXPECT_EQ(pointer().ClickAt(Vector2(10, 10)), nullptr);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));

    // Moved to the front, the bigger button covers the smaller one.
    back->transform->SetAsLastSibling();
    EXPECT_EQ(pointer().ClickAt(kMiddle), back);
}

TEST_F(UIPointerTest, ALaterCanvasOrAHigherSortingOrderIsInFront) {
    GameObject* overlay = ui::NewCanvas("Overlay");
    Button* cover = MakeCounted("Cover", Vector2(0), Vector2(50, 50), overlay);
    EXPECT_EQ(pointer().ClickAt(kMiddle), cover);
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(pointer().ClickAt(kMiddle), front);
    EXPECT_EQ(pointer().CanvasesInDrawOrder().front(), overlay->GetComponent<Canvas>());
}

TEST_F(UIPointerTest, ChildrenOfAWidgetDrawOverItAndClickIt) {
    // The label of the front button, a raycast target of its own, belongs to the button.
    Text* label = front->transform->Find("Text")->gameObject->GetComponent<Text>();
    label->raycastTarget = true;
    EXPECT_EQ(pointer().Raycast(kMiddle), label);
    EXPECT_EQ(pointer().ClickAt(kMiddle), front);
}

// What lies in front: each case changes the front button and says who gets a click in the middle.
struct FrontCase {
    const char* name;
    void (*change)(Button* front);
    // 0: nothing, 1: the front button, 2: the button behind.
    int expect;
};

class FrontWidgetTest : public UIPointerTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(FrontWidgetTest, WhoTakesTheClick) {
    GetParam().change(front);
    Selectable* got = pointer().ClickAt(kMiddle);
    Selectable* want = GetParam().expect == 0 ? nullptr : GetParam().expect == 1 ? front : back;
    EXPECT_EQ(got, want) << (got ? got->name() : "nothing");
    EXPECT_EQ(clicks.size(), want ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrontWidgetTest,
    ::testing::Values(
        FrontCase{"Plain", [](Button*) {}, 1},
        // Gone from the screen: the click reaches what is behind.
        FrontCase{"Inactive", [](Button* b) { b->gameObject->SetActive(false); }, 2},
        FrontCase{"ImageDisabled", [](Button* b) { b->gameObject->GetComponent<Image>()->SetEnabled(false); },
                  2},
        FrontCase{"NoRaycastTarget",
                  [](Button* b) { b->gameObject->GetComponent<Image>()->raycastTarget = false; }, 2},
        FrontCase{"GroupPassesThrough",
                  [](Button* b) { ui::AddCanvasGroup(b->gameObject)->blocksRaycasts = false; }, 2},
        // Still on the screen but not responding: it swallows the click and does nothing.
        FrontCase{"NotInteractable", [](Button* b) { b->interactable = false; }, 0},
        FrontCase{"GroupNotInteractable",
                  [](Button* b) { ui::AddCanvasGroup(b->gameObject)->interactable = false; }, 0},
        FrontCase{"ButtonDisabled", [](Button* b) { b->SetEnabled(false); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIPointerTest, AReleaseOffThePressedWidgetIsNoClick) {
    pointer().PointerDown(kMiddle);
    EXPECT_EQ(pointer().pressed(), front);
    EXPECT_TRUE(front->isPressed());
    EXPECT_EQ(pointer().PointerUp(kMiddle + Vector2(100, 0)), nullptr);
    EXPECT_FALSE(front->isPressed());

    // Made not interactable while held: no click either.
    pointer().PointerDown(kMiddle);
    front->interactable = false;
    EXPECT_EQ(pointer().PointerUp(kMiddle), nullptr);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UIPointerTest, ClickOnAWidgetReportsWhetherItWasReached) {
    EXPECT_TRUE(pointer().Click(front->gameObject));
    // The back button's centre is under the front one.
    EXPECT_FALSE(pointer().Click(back->gameObject));
    front->gameObject->SetActive(false);
    EXPECT_FALSE(pointer().Click(front->gameObject));
    EXPECT_TRUE(pointer().Click(back->gameObject));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Front", "Back"}));
}

// Through the input layer, as a player taps.
TEST_F(UIPointerTest, ATapOnAWidgetClicksItAndMakesNoTrackTouch) {
    Input& input = h.input();
    pointer();
    std::vector<GestureType> gestures;
    auto frame = [&] {
        h.Step();
        if (auto* g = input.currentGesture()) gestures.push_back(g->type);
    };
    input.InjectTap(kMiddle);
    frame();
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front"}));
    EXPECT_TRUE(gestures.empty());

    // A tap beside every widget is the track's.
    input.InjectTap(Vector2(50, 50));
    frame();
    frame();
    EXPECT_EQ(gestures, (std::vector<GestureType>{GestureType::TouchBegan, GestureType::TouchEnded}));
    EXPECT_EQ(clicks.size(), 1u);

    // A drag that starts on a widget stays the widget's, even when it leaves it.
    gestures.clear();
    input.InjectDrag(kMiddle, Vector2(50, 50), 3);
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_TRUE(gestures.empty());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UIPointerTest, ADisabledOrTransparentLookingBlockerStillHidesTheTrack) {
    // A full-screen cover with alpha 0 is on the screen all the same.
    Image* cover = ui::MakeImage(canvas, "bg", ui::kStretch, Vector2(0), Vector2(0), "", ui::kClear);
    EXPECT_TRUE(pointer().IsPointerOverUi(Vector2(10, 10)));
    EXPECT_EQ(pointer().ClickAt(kMiddle), nullptr);
    cover->gameObject->SetActive(false);
    EXPECT_FALSE(pointer().IsPointerOverUi(Vector2(10, 10)));
}

TEST_F(UIPointerTest, ASliderFollowsThePointerWhileHeld) {
    Slider* s = ui::MakeSlider(canvas, "Volume", ui::kBottomLeft, Vector2(100, 100), Vector2(400, 40));
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    Input& input = h.input();
    pointer();
    input.InjectDrag(Vector2(200, 120), Vector2(600, 120), 2);
    for (int i = 0; i < 4; ++i)
        h.Step();
    // Down at a quarter, half way to 400, then past the end.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    s->interactable = false;
    pointer().PointerDown(Vector2(150, 120));
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

TEST_F(UIPointerTest, PressingElsewhereEndsTheEditOfAFocusedField) {
    InputField* f = ui::MakeInputField(canvas, "MoveSpeed", ui::kTop, Vector2(0, -100), Vector2(300, 60));
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    ASSERT_TRUE(pointer().Click(f->gameObject));
    EXPECT_TRUE(f->isFocused());
    EXPECT_EQ(pointer().selected(), f);
    f->AppendText("3");
    pointer().ClickAt(kMiddle);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"3"}));
}

TEST_F(UIPointerTest, AToggleClickedThroughThePointerFlips) {
    Toggle* t = ui::MakeToggle(canvas, "togSound", ui::kTopLeft, Vector2(20, -20), Vector2(80));
    ASSERT_TRUE(pointer().Click(t->gameObject));
    EXPECT_TRUE(t->isOn());
    ASSERT_TRUE(pointer().Click(t->gameObject));
    EXPECT_FALSE(t->isOn());
}

}  // namespace
}  // namespace engine::test
