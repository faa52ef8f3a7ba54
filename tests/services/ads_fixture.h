#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/mar_receive.h"
#include "services/platform_config.h"
#include "services/sdk.h"
#include "services/tavrin_manager.h"
#include "tests/support/headless.h"

namespace stompwalk::test {

// A run with the ad services registered and the facade started on the channel the test sets, its log
// muted and kept.
class AdsTest : public ::testing::Test {
  protected:
    AdsTest() {
        h.rt().log.muted = true;
        h.rt().log.Subscribe([this](const std::string& message, engine::LogType) { log.push_back(message); });
        RegisterServices(h.rt());
    }

    PlatformConfig& config() { return PlatformConfig::Of(h.rt()); }

    // Places the facade as the bootstrap does and runs its first frame.
    SDK& StartFacade(const std::string& channel = "1007") {
        config().channel = channel;
        engine::GameObject* manager = h.rt().templates.Instantiate("Tavrin/TavrinManager");
        EXPECT_NE(manager, nullptr);
        h.Step();
        SDK* sdk = SDK::Instance();
        EXPECT_NE(sdk, nullptr);
        return *sdk;
    }
    MarReceive& bridge() { return *SDK::Instance()->marReceive; }

    engine::GameObject* toast() { return SDK::Instance()->tips.get(); }
    std::string toastText() {
        return toast()->transform->Find("Text")->gameObject->GetComponent<engine::Text>()->text;
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // A player's tap on the middle of a widget, through the input layer.
    void Tap(engine::GameObject* widget) {
        const auto c = widget->GetComponent<engine::RectTransform>()->GetWorldCorners();
        h.input().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
        h.Step(2);
    }
    void StepSeconds(float seconds) { h.Step(static_cast<int>(seconds * 30.0f + 0.5f)); }

    // Before the run, which may still log as it goes.
    std::vector<std::string> log;
    engine::test::Headless h;
};

}  // namespace stompwalk::test
