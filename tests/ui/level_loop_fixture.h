#pragma once
// The game booted headless with its own panels, for the tests of the level panels: a panel is opened and
// its buttons pressed through the pointer as a player would.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_pointer.h"
#include "game/boot.h"
#include "services/mar_receive.h"
#include "services/sdk.h"
#include "tests/support/headless.h"

namespace stompwalk::test {

class LevelPanels : public ::testing::Test {
  protected:
    void SetUp() override {
        h.rt().log.muted = true;
        RegisterGame(h.rt());
        ASSERT_TRUE(h.rt().Boot());
        // The first level starts once the first loading panel's bar is full; the tests begin in that level.
        ASSERT_TRUE(h.StepUntil([&] { return !gm().isFirst && !IsOpen(UIPanelType::Loading); }, 600));
        ASSERT_NE(SDK::Instance(), nullptr);
    }

    GameManager& gm() { return GameManager::Instance(); }
    UIManager& panels() { return UIManager::Instance(); }
    template <class T>
    T& Panel(UIPanelType type) {
        if (!panels().FindPanel(type)) panels().HidePanel(type);
        return *static_cast<T*>(panels().FindPanel(type));
    }
    bool IsOpen(UIPanelType type) {
        BasePanel* p = panels().FindPanel(type);
        return p && p->gameObject->activeSelf();
    }
    engine::GameObject* Child(UIPanelType type, const std::string& path) {
        engine::Transform* t = panels().FindPanel(type)->transform->Find(path);
        return t ? t->gameObject : nullptr;
    }
    // A click through the pointer's routing: false when something else is in front or it is not pressable.
    bool Click(UIPanelType type, const std::string& path) {
        return h.rt().Get<engine::UIPointer>().Click(Child(type, path));
    }
    // How the next rewarded videos end, and how long they last.
    void Videos(bool watched) {
        MarReceive& bridge = *SDK::Instance()->marReceive;
        bridge.config().videoSeconds = 0.1f;
        bridge.config().videoEnds =
            watched ? PlatformConfig::VideoEnd::Reward : PlatformConfig::VideoEnd::Closed;
    }
    void WaitForVideo() {
        MarReceive& bridge = *SDK::Instance()->marReceive;
        h.StepUntil([&] { return bridge.videosPending() == 0; }, 60);
    }
    int Events(const std::string& sort, const std::string& type, const std::string& position) {
        int n = 0;
        for (const auto& e : engine::Analytics::Instance().events())
            if (e.sort == sort && e.type == type && e.position == position) ++n;
        return n;
    }
    int Design(const std::string& name) {
        int n = 0;
        for (const auto& e : engine::Analytics::Instance().events())
            if (e.name == name) ++n;
        return n;
    }
    // Counts the payloads of one event on the bus.
    std::vector<int>& Watch(EventID id) {
        auto& seen = watched_[static_cast<int>(id)];
        GameEventManager::Instance().AddListener(
            id, EventDelegateCallBack(&seen, "watch", [&seen](const EventInfo& e) {
                seen.push_back(
                    e.HasValue() && std::holds_alternative<std::int32_t>(e.vaule) ? e.As<std::int32_t>() : 0);
            }));
        return seen;
    }

    // The player's save file as it is on disk.
    std::string ReadSave() {
        return engine::Files::ReadFile(h.dataDir() / GameManager::kPlayerFile).value_or("");
    }

    engine::test::Headless h;

  private:
    std::map<int, std::vector<int>> watched_;
};

}  // namespace stompwalk::test
