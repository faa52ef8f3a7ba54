// The frame-rate display: the rate of the last measuring window, rounded up, written once a second.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/boot.h"
#include "tests/support/headless.h"
#include "ui/fps_panel.h"

using namespace stompwalk;

TEST(FPSPanel, ShowsTheLastWindowsRateRoundedUp) {
    engine::test::Headless h;
    h.rt().log.muted = true;
    RegisterGame(h.rt());
    ASSERT_TRUE(h.rt().Boot());
    auto* panel = static_cast<FPSPanel*>(UIManager::Instance().FindPanel(UIPanelType::FPS));
    ASSERT_NE(panel, nullptr) << "the canvas creates it at start";
    EXPECT_FALSE(panel->gameObject->activeSelf()) << "and closes it, the canvas not asking for it";
    UIManager::Instance().ShowPanel(UIPanelType::FPS, -1);
    h.Step(1, 0.04f);
    EXPECT_EQ(panel->txtFps->text, "FPS:0") << "nothing measured yet";
    // 24 frames of 1/24 s would be exactly 1 s; a window ends once more than 2 s have passed.
    h.Step(60, 1.0f / 24.0f);
    EXPECT_NEAR(panel->m_FPS, 24.0f, 0.5f);
    EXPECT_EQ(panel->txtFps->text, "FPS:" + std::to_string(static_cast<int>(std::ceil(panel->m_FPS))));
}
