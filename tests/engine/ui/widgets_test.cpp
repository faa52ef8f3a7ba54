/*
 * Checks the UI widgets on the fixture's canvas: buttons, toggles and their groups, sliders,
 * images, input fields and the builders that make them. Most tests build a widget, record what its
 * handlers are told, drive it through setters or simulated input, and compare the record with the
 * widget's state. The records are ordered lists, so a missing, extra or early notification fails
 * as well as a wrong value. Few tests step a frame, so what they check must take effect within the
 * call itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_test_support.h"

namespace engine::test {
namespace {

using WidgetsTest = UiTest;

// --- Handler lists ---

TEST_F(WidgetsTest, HandlerListsRunFromASnapshotAndSurviveAThrowingHandler) {
    // Subscribes before the invoke, since earlier errors are not collected. The reference is to
    // the fixture's own vector, so errors logged later show up in it.
    auto& errs = Errors();
    Button* b = ui::MakeButton(canvas, "btnPlay", ui::kCenter, Vector2(0), Vector2(100));
    std::vector<std::string> calls;
    // Captured by reference because the id is known only once "second" is added below; by the time
    // of the invoke it holds the real id.
    int second = 0;
    b->onClick.AddListener([&] {
        calls.push_back("first");
        // Added during the invoke: runs from the next one.
        b->onClick.AddListener([&] { calls.push_back("late"); });
        // Removed during the invoke before its turn: not called.
        b->onClick.RemoveListener(second);
    });
    second = b->onClick.AddListener([&] { calls.push_back("second"); });
    // Stands between two handlers so that "after throw" proves the rest of the list still runs.
    // The exception ends up as one error line naming the button and the message.
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { calls.push_back("after throw"); });

    b->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after throw"}));
    // Stops the test here if nothing was logged, as errs[0] is read next.
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("btnPlay"), std::string::npos) << errs[0];
    EXPECT_NE(errs[0].find("boom"), std::string::npos) << errs[0];

    calls.clear();
    // This round "first" adds another "late", which waits in turn, so "late" is seen once and not
    // twice. "second" stays removed.
    b->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after throw", "late"}));

    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.listenerCount(), 0);
    // An id that is no longer in the list gives false rather than an error.
    EXPECT_FALSE(b->onClick.RemoveListener(second));
}

TEST_F(WidgetsTest, ButtonPressRunsHandlersOnlyWhenInteractable) {
    Button* b = ui::MakeButton(canvas, "btnClose", ui::kCenter, Vector2(0), Vector2(100));
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->Press();
    b->interactable = false;
    b->Press();
    // Made interactable again so that the inactive object is the one reason left for the third
    // press to do nothing.
    b->interactable = true;
    b->gameObject->SetActive(false);
    b->Press();
    EXPECT_EQ(clicks, 1);
}

// --- Toggles ---

TEST_F(WidgetsTest, ToggleChangeHandlersRunOnlyWhenTheValueChanges) {
    Toggle* t = ui::MakeToggle(canvas, "togSound", ui::kCenter, Vector2(0), Vector2(100));
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    // A new toggle is off, so this sets the value it already has. Of the four calls here, two
    // change the value, which gives the record {true, false}.
    t->SetIsOn(false);  // already off
    EXPECT_TRUE(seen.empty());
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(seen.size(), 2u);
    // The checkmark shows the value without touching its colour.
    EXPECT_EQ(t->graphic()->widgetAlpha, 1.0f);
    // Showing and hiding go through widgetAlpha, so the alpha in color stays free for whoever
    // styles the checkmark.
    EXPECT_EQ(t->graphic()->color.w, 1.0f);
    t->SetIsOn(false);
    EXPECT_EQ(t->graphic()->widgetAlpha, 0.0f);
}

TEST_F(WidgetsTest, AClickFlipsAToggleUnlessItIsNotInteractable) {
    Toggle* t = ui::MakeToggle(canvas, "togVibrate", ui::kCenter, Vector2(0), Vector2(100));
    t->OnPointerClick();
    EXPECT_TRUE(t->isOn());
    t->OnPointerClick();
    EXPECT_FALSE(t->isOn());
    t->interactable = false;
    t->OnPointerClick();
    EXPECT_FALSE(t->isOn());
}

// Three toggles, all off, in a group that does not allow switching off. The group settles its
// state at the first frame, so tests that step none begin with nothing on.
class ToggleGroupTest : public UiTest {
  protected:
    ToggleGroupTest() {
        GameObject* items = ui::MakeRect(canvas, "Items", ui::kStretch);
        group = ui::AddToggleGroup(items, false);
        for (int i = 0; i < 3; ++i) {
            // Toggles 100 wide are placed 110 apart, so they sit at 0, 110 and 220 without
            // overlapping.
            Toggle* t = ui::MakeToggle(items, "Item" + std::to_string(i), ui::kLeft, Vector2(i * 110.0f, 0),
                                       Vector2(100), "", false, group);
            // The index is captured by value because the loop variable is gone by the time a
            // handler runs.
            t->onValueChanged.AddListener([this, i](bool on) { changes.push_back({i, on}); });
            toggles.push_back(t);
        }
    }
    // Counts from the toggles themselves rather than asking the group, so the group's own answers
    // can be checked against it.
    int OnCount() const {
        int n = 0;
        for (auto* t : toggles)
            n += t->isOn();
        return n;
    }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    // One record for all three toggles, as (index, new value), so that the order of changes
    // between toggles can be checked too.
    std::vector<std::pair<int, bool>> changes;
};

TEST_F(ToggleGroupTest, TurningOneOnTurnsTheOthersOff) {
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(OnCount(), 1);
    // The one going off hears of it before the one coming on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2]);
    EXPECT_TRUE(group->AnyTogglesOn());
    toggles[1]->OnPointerClick();
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
}

// Both the setter and a click are refused. No handler hears of either: the record, emptied after
// the first change, stays empty.
TEST_F(ToggleGroupTest, WithoutSwitchOffTheLastOneOnStaysOnQuietly) {
    toggles[1]->SetIsOn(true);
    changes.clear();
    toggles[1]->SetIsOn(false);
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[1]->OnPointerClick();
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_TRUE(changes.empty());
}

// The same click that is refused by default now leaves the group with nothing on.
TEST_F(ToggleGroupTest, WithSwitchOffAllowedAClickTurnsTheOneOnOff) {
    group->allowSwitchOff = true;
    toggles[1]->SetIsOn(true);
    toggles[1]->OnPointerClick();
    EXPECT_EQ(OnCount(), 0);
    EXPECT_FALSE(group->AnyTogglesOn());
}

// The call overrides the rule without changing it: allowSwitchOff is still false afterwards.
// Handlers are told, unlike with a refused switch-off.
TEST_F(ToggleGroupTest, SetAllTogglesOffWorksWhateverTheSwitchOffRule) {
    toggles[2]->SetIsOn(true);
    changes.clear();
    group->SetAllTogglesOff();
    EXPECT_EQ(OnCount(), 0);
    EXPECT_FALSE(group->allowSwitchOff);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, false}}));
}

TEST_F(ToggleGroupTest, AtStartTheGroupMakesItsStateValid) {
    // None on and no switch-off: the first turns on.
    h.Step();
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(OnCount(), 1);
}

// While toggle 2 is inactive, turning toggle 0 on does not reach it, so two toggles are on at
// once. Activating toggle 2 again settles that by turning toggle 0 off.
TEST_F(ToggleGroupTest, InactiveMembersTakeNoPart) {
    toggles[2]->SetIsOn(true);
    toggles[2]->gameObject->SetActive(false);
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    // Back on while on, it wins the group.
    toggles[2]->gameObject->SetActive(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(OnCount(), 1);
}

// Both toggles are built on, which breaks the group's rule inside the template. No frame is
// stepped before the count, so the conflict must be settled by the time Instantiate returns. Which
// of the two stays on is left open.
TEST_F(ToggleGroupTest, ATemplateWithTwoOnWakesWithOneOn) {
    rt().templates.Register("Prefabs/Tabs", [](const nlohmann::json&) {
        auto root = ui::CreateRect("Tabs");
        ToggleGroup* g = ui::AddToggleGroup(root.get());
        ui::MakeToggle(root.get(), "A", ui::kLeft, Vector2(0), Vector2(100), "", true, g);
        ui::MakeToggle(root.get(), "B", ui::kRight, Vector2(0), Vector2(100), "", true, g);
        return root;
    });
    GameObject* tabs = rt().templates.Instantiate("Prefabs/Tabs", canvas->transform);
    ASSERT_NE(tabs, nullptr);
    int on = 0;
    for (auto* t : tabs->GetComponentsInChildren<Toggle>())
        on += t->isOn();
    EXPECT_EQ(on, 1);
}

// --- Sliders ---

struct SliderCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    float min, max;
    bool whole;
    float set;
    float expect;
    // The place of the clamped value in the range, (expect - min) / (max - min): for "Whole" that
    // is 4 / 10 = 0.4.
    float expectNormalized;
};

class SliderValueTest : public UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValueTest, ValuesAreClampedToTheRange) {
    const SliderCase& c = GetParam();
    Slider* s = ui::MakeSlider(canvas, "sliderProgress", ui::kTop, Vector2(0), Vector2(400, 40));
    // The minimum goes in first, so "OtherRange" asks for a minimum of 10 while the maximum is
    // still the default 1; the range is in order again once 20 is set.
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expect);
    EXPECT_FLOAT_EQ(s->normalizedValue(), c.expectNormalized);
}

// "Whole" rounds 3.6 to 4, and "WholeAbove" ends at the maximum of 10. In "EmptyRange" 7 is
// clamped to 5, and the normalized value would be 0 / 0, for which 0 is expected.
INSTANTIATE_TEST_SUITE_P(Ranges, SliderValueTest,
                         ::testing::Values(SliderCase{"Inside", 0, 1, false, 0.25f, 0.25f, 0.25f},
                                           SliderCase{"Above", 0, 1, false, 1.7f, 1.0f, 1.0f},
                                           SliderCase{"Below", 0, 1, false, -0.3f, 0.0f, 0.0f},
                                           SliderCase{"OtherRange", 10, 20, false, 25, 20, 1.0f},
                                           SliderCase{"Whole", 0, 10, true, 3.6f, 4, 0.4f},
                                           SliderCase{"WholeAbove", 0, 10, true, 12.2f, 10, 1.0f},
                                           SliderCase{"EmptyRange", 5, 5, false, 7, 5, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetsTest, SliderChangeHandlersAndRangeChanges) {
    Slider* s = ui::MakeSlider(canvas, "sliderLoading", ui::kCenter, Vector2(0), Vector2(400, 40));
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(0.5f);
    s->SetValue(0.5f);
    s->SetValue(3.0f);     // clamps to 1
    s->SetValue(2.0f);     // still 1: nothing to report
    s->SetMaxValue(0.8f);  // the value follows the range
    // A NaN is ignored: it is not reported and the value stays 0.8. Clamping by comparison alone
    // would not catch it, since comparisons with NaN are false.
    s->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.8f}));
    EXPECT_FLOAT_EQ(s->value(), 0.8f);
}

// The slider spans x from 100 to 500. At 0.25 the fill is a quarter of 400, so it runs from 100 to
// 200 with the handle centred on its end at 200. From right to left the same value covers 400 to
// 500, and the handle sits at 400.
TEST_F(WidgetsTest, SliderFillAndHandleFollowTheValue) {
    Slider* s = ui::MakeSlider(canvas, "Bar", ui::kBottomLeft, Vector2(100, 100), Vector2(400, 40));
    RectTransform* fill = s->transform->Find("Fill Area/Fill")->gameObject->GetComponent<RectTransform>();
    RectTransform* handle =
        s->transform->Find("Handle Slide Area/Handle")->gameObject->GetComponent<RectTransform>();
    s->SetValue(0.25f);
    ExpectNear(fill->worldRect().min, Vector2(100, 100));
    ExpectNear(fill->worldRect().size, Vector2(100, 40));
    EXPECT_NEAR(handle->worldRect().center().x, 200, 1e-3);

    s->SetDirection(Slider::Direction::RightToLeft);
    ExpectNear(fill->worldRect().min, Vector2(400, 100));
    EXPECT_NEAR(handle->worldRect().center().x, 400, 1e-3);

    // A Filled image as the fill is filled instead of resized.
    Image* img = fill->gameObject->GetComponent<Image>();
    // From here the amount goes to the image, and the rect must return to the full 400 by 40;
    // otherwise the bar would be shortened twice.
    img->type = Image::Type::Filled;
    s->SetValue(0.75f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.75f);
    ExpectNear(fill->worldRect().size, Vector2(400, 40));
}

TEST_F(WidgetsTest, ImageFillAmountIsClamped) {
    Image* img = ui::MakeImage(canvas, "imgMask", ui::kCenter, Vector2(0), Vector2(10));
    img->SetFillAmount(1.5f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
    img->SetFillAmount(-2.0f);
    EXPECT_EQ(img->fillAmount(), 0.0f);
    // NaN equals nothing, not even itself, so the check below would fail if it were stored.
    img->SetFillAmount(std::nanf(""));
    EXPECT_EQ(img->fillAmount(), 0.0f);
    img->SetAlpha(3.0f);
    EXPECT_EQ(img->alpha(), 1.0f);
}

// --- Input fields ---

TEST_F(WidgetsTest, InputFieldReportsEveryChangeOfItsText) {
    InputField* f =
        ui::MakeInputField(canvas, "MoveSpeed", ui::kCenter, Vector2(0), Vector2(300, 60), "speed");
    Graphic* placeholder = f->transform->Find("Placeholder")->gameObject->GetComponent<Graphic>();
    Text* label = f->transform->Find("Text")->gameObject->GetComponent<Text>();
    std::vector<std::string> seen, ended;
    f->onValueChanged.AddListener([&](const std::string& s) { seen.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(placeholder->enabled());

    // The second call sets the same text and reports nothing, so "1.5" stands once at the head of
    // the record.
    f->SetText("1.5");
    f->SetText("1.5");
    EXPECT_EQ(label->text, "1.5");
    EXPECT_FALSE(placeholder->enabled());

    // Typing only reaches a focused field.
    f->AppendText("x");
    // With focus, the text goes from "1.5" to "1.52", back to "1.5" and then to "1.", one report
    // per step. The "x" sent before this left no trace.
    f->ActivateInputField();
    f->AppendText("2");
    f->Backspace();
    f->Backspace();
    f->EndEdit();
    // Editing has already ended, so the second call must not report the end again.
    f->EndEdit();
    EXPECT_EQ(seen, (std::vector<std::string>{"1.5", "1.52", "1.5", "1."}));
    EXPECT_EQ(ended, (std::vector<std::string>{"1."}));
    f->SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder->enabled());
    EXPECT_EQ(seen.size(), 4u);
}

// The text is 4 characters but 8 bytes, as each Chinese character takes 3. The limit of 3 counts
// characters and keeps 7 bytes; the backspaces then remove 1 byte and 3 bytes. Counting bytes
// would cut a character in half.
TEST_F(WidgetsTest, InputFieldCutsWholeCharactersOfUtf8) {
    InputField* f = ui::MakeInputField(canvas, "Name", ui::kCenter, Vector2(0), Vector2(300, 60));
    f->SetCharacterLimit(3);
    f->SetText("速度ab");
    EXPECT_EQ(f->text(), "速度a");
    f->ActivateInputField();
    f->Backspace();
    f->Backspace();
    EXPECT_EQ(f->text(), "速");
}

// --- Builders ---

TEST_F(WidgetsTest, BuildersMakeTheUsualChildNames) {
    Button* b = ui::MakeButton(canvas, "btnNext", ui::kBottom, Vector2(0, 100), Vector2(200, 80), "NEXT");
    // Asserted, not just expected, because the next line goes through the pointer.
    ASSERT_NE(b->transform->Find("Text"), nullptr);
    EXPECT_EQ(b->transform->Find("Text")->gameObject->GetComponent<Text>()->text, "NEXT");
    EXPECT_EQ(b->targetGraphic(), b->gameObject->GetComponent<Image>());

    Toggle* t = ui::MakeToggle(canvas, "togSound", ui::kTop, Vector2(0), Vector2(80), "Sound");
    ASSERT_NE(t->transform->Find("Background/Checkmark"), nullptr);
    ASSERT_NE(t->transform->Find("Label"), nullptr);
    EXPECT_EQ(t->graphic(), t->transform->Find("Background/Checkmark")->gameObject->GetComponent<Image>());

    Slider* s =
        ui::MakeSlider(canvas, "sliderLoading", ui::kBottomStretch, Vector2(0, 50), Vector2(-100, 30));
    // Game code and tests find slider parts by these paths, so renaming a child in the builder
    // breaks lookups such as those in the fill and handle test above.
    for (const char* path : {"Background", "Fill Area/Fill", "Handle Slide Area/Handle"})
        EXPECT_NE(s->transform->Find(path), nullptr) << path;
    // The last argument leaves the handle out, and its slide area goes with it.
    EXPECT_EQ(ui::MakeSlider(canvas, "Plain", ui::kCenter, Vector2(0), Vector2(10), false)
                  ->transform->Find("Handle Slide Area"),
              nullptr);

    InputField* f = ui::MakeInputField(canvas, "MaxSpeed", ui::kCenter, Vector2(0), Vector2(300, 60));
    EXPECT_EQ(f->textComponent(), f->transform->Find("Text")->gameObject->GetComponent<Text>());
    EXPECT_NE(f->transform->Find("Placeholder"), nullptr);
}

}  // namespace
}  // namespace engine::test
