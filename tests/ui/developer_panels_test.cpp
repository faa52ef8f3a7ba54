// The developer panels: reached with F1 only; the tuning fields, the language test button, the log console.
#include <gtest/gtest.h>

#include "core/language_manager.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/developer_panels.h"

namespace stompwalk::test {
namespace {

// The whole text has to be one number: spaces around it and a decimal comma are accepted, but
// "12abc" and "1 2" are not. "1e39" is refused because it exceeds the largest float, about 3.4e38,
// and would become infinity.
TEST(TuningFieldTest, OnlyFiniteNumbersCount) {
    const std::vector<std::pair<const char*, std::optional<float>>> cases = {
        {"12", 12.0f},           {"1.5", 1.5f},          {"1,5", 1.5f},
        {" 7 ", 7.0f},           {"-3", -3.0f},          {"0", 0.0f},
        {"1e3", 1000.0f},        {"", std::nullopt},     {"-", std::nullopt},
        {".", std::nullopt},     {"NaN", std::nullopt},  {"nan", std::nullopt},
        {"inf", std::nullopt},   {"-inf", std::nullopt}, {"1e39", std::nullopt},
        {"12abc", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseTuning(text), expected) << '"' << text << '"';
}

class DeveloperPanels : public LevelPanels {
  protected:
    // An empty path gives the root itself. A missing root or child gives nullptr, so a test can
    // assert on it before going on.
    engine::GameObject* Dev(const std::string& path) {
        engine::GameObject* root = engine::GameObject::Find("DeveloperPanels");
        if (!root) return nullptr;
        engine::Transform* t = path.empty() ? root->transform : root->transform->Find(path);
        return t ? t->gameObject : nullptr;
    }
    bool ClickDev(const std::string& path) { return h.rt().Get<engine::UIPointer>().Click(Dev(path)); }
    // Two frames take the key through its press and its release.
    void F1() {
        h.input().InjectKeyPress(engine::Key::F1);
        h.Step(2);
    }
    // Passing true includes inactive objects, so the console is found while the panels are hidden.
    // The root must exist, as the result is not checked.
    ErrorDisplay& console() { return *Dev("")->GetComponentInChildren<ErrorDisplay>(true); }
};

TEST_F(DeveloperPanels, HiddenUntilF1AndF1HidesThemAgain) {
    ASSERT_NE(Dev(""), nullptr);
    EXPECT_FALSE(Dev("Panels")->activeSelf());
    EXPECT_FALSE(console().Log);
    F1();
    EXPECT_TRUE(Dev("Panels")->activeInHierarchy());
    EXPECT_TRUE(console().Log);
    EXPECT_TRUE(Dev("ErrorDisplay/txtLog")->activeSelf());
    F1();
    EXPECT_FALSE(Dev("Panels")->activeSelf());
    EXPECT_FALSE(Dev("ErrorDisplay/txtLog")->activeSelf());
}

TEST_F(DeveloperPanels, TypingSendsEachFiniteValueAndTheFirstWritesSendNothing) {
    std::vector<float> sent;
    // The listener is added before the panel opens, so that any event caused by filling in the
    // starting values 12 and 15 would be caught. It writes to the local `sent` and must not be
    // called after the test ends.
    GameEventManager::Instance().AddListener(
        EventID::UpdatePlayerMoveSpeed, EventDelegateCallBack(&sent, "watch", [&sent](const EventInfo& e) {
            sent.push_back(e.As<float>());
        }));
    F1();
    auto* field = Dev("Panels/Tools/GMPanel/MoveSpeed")->GetComponent<engine::InputField>();
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(Dev("Panels/Tools/GMPanel/MaxSpeed")->GetComponent<engine::InputField>()->text(), "15");
    EXPECT_TRUE(sent.empty());

    // The click gives the field the focus; the keys and text injected below go to it.
    ASSERT_TRUE(ClickDev("Panels/Tools/GMPanel/MoveSpeed"));
    // Cleared by the keyboard ("12" -> "1" sends 1, "" nothing), then "1", "10"; NaN and 1e39 send nothing.
    for (int i = 0; i < 2; ++i) {
        h.input().InjectKeyPress(engine::Key::Backspace);
        h.Step(2);
    }
    EXPECT_EQ(field->text(), "");
    h.input().InjectText("1");
    h.Step();
    h.input().InjectText("0");
    h.Step();
    // Setting the text directly sends values just as typing does. The last one shows that a
    // negative number passes, there being no range check.
    field->SetText("NaN");
    field->SetText("1e39");
    field->SetText("-2.5");
    EXPECT_EQ(sent, (std::vector<float>{1.0f, 1.0f, 10.0f, -2.5f}));
}

TEST_F(DeveloperPanels, TheTestButtonTogglesTheLanguageWithoutSaving) {
    F1();
    ASSERT_TRUE(ClickDev("Panels/Tools/Text1Panel/btnTest"));
    // The first click gives English and the second goes back to Chinese, with the button's own
    // label following the language.
    EXPECT_EQ(LanguageManager::Instance().Language(), LanguageID::English);
    EXPECT_EQ(Dev("Panels/Tools/Text1Panel/btnTest/Text")->GetComponent<engine::Text>()->text,
              "Switch language");
    ASSERT_TRUE(ClickDev("Panels/Tools/Text1Panel/btnTest"));
    EXPECT_EQ(LanguageManager::Instance().Language(), LanguageID::Chinese);
    // The saved setting still reads -1 after both clicks, so the button changes only the language
    // in use.
    EXPECT_EQ(gm().Setting.Language, -1);
}

TEST_F(DeveloperPanels, TheConsoleCollectsWhileHiddenAndKeepsTheLast64KiB) {
    engine::Log::Info("first line");
    EXPECT_NE(console().m_logs.find("first line\n"), std::string::npos);
    h.Step();
    EXPECT_FALSE(Dev("ErrorDisplay/txtLog")->activeSelf());

    const std::string line(100, 'x');
    // Each line is 100 characters, one to three digits and a newline: 103,890 bytes in all, well
    // over 64 KiB, so the oldest lines have to go.
    for (int i = 0; i < 1000; ++i)
        console().HandleLog(line + std::to_string(i), "", engine::LogType::Info);
    EXPECT_LE(console().m_logs.size(), ErrorDisplay::kMaxBytes);
    EXPECT_EQ(console().m_logs.find("first line"), std::string::npos);
    // Whole lines went: it starts at the start of one and ends with the newest.
    EXPECT_EQ(console().m_logs.rfind(line, 0), 0u);
    EXPECT_EQ(console().m_logs.substr(console().m_logs.size() - 5), "x999\n");

    F1();
    // This is a reference to the label's own string, so the checks after scrolling see the new
    // text without fetching it again.
    const std::string& shown = Dev("ErrorDisplay/txtLog/text")->GetComponent<engine::Text>()->text;
    EXPECT_NE(shown.find("x999"), std::string::npos);
    console().Scroll(50);
    h.Step();
    EXPECT_EQ(shown.find("x999"), std::string::npos);
    EXPECT_NE(shown.find("x949"), std::string::npos);
}

TEST_F(DeveloperPanels, SettingsAndInputTipsOpenFromThePanel) {
    F1();
    ASSERT_TRUE(ClickDev("Panels/Tools/btnInputTips"));
    EXPECT_TRUE(IsOpen(UIPanelType::InputTips));
    // The same button closes the tips again, while the developer panels stay open for the next
    // click.
    ASSERT_TRUE(ClickDev("Panels/Tools/btnInputTips"));
    EXPECT_FALSE(IsOpen(UIPanelType::InputTips));
    ASSERT_TRUE(ClickDev("Panels/Tools/btnSetting"));
    EXPECT_TRUE(IsOpen(UIPanelType::Setting));
}

}  // namespace
}  // namespace stompwalk::test
