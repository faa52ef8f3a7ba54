#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_pointer.h"
#include "tests/support/headless.h"

namespace engine::test {

// A fresh run with a scene holding the canvas "UICanvas".
class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        h.rt().scenes.CreateScene("Test");
        canvas = ui::NewCanvas();
    }
    Runtime& rt() { return h.rt(); }
    UIPointer& pointer() { return rt().Get<UIPointer>(); }
    // Collects the log's error lines from now on, without printing them.
    std::vector<std::string>& Errors() {
        rt().log.muted = true;
        rt().log.Subscribe([this](const std::string& m, LogType type) {
            if (type == LogType::Error) errors.push_back(m);
        });
        return errors;
    }

    Headless h;
    GameObject* canvas = nullptr;
    std::vector<std::string> errors;
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace engine::test
