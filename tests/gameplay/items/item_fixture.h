#pragma once
// A level scene with the game manager's settings, the audio manager, the item templates and a stand-in
// shoe: a collider tagged "Player" that the tests lower into an item one physics step at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/object_pool.h"
#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/services/haptics.h"
#include "gameplay/items/item_controller.h"
#include "gameplay/items/item_templates.h"
#include "gameplay/player_controller.h"
#include "tests/support/headless.h"

namespace stompwalk::test {

using engine::GameObject;

// One frame of this length is one physics step.
inline constexpr float kStep = 0.02f;
// Where the stand-in shoe waits, far above every trigger.
inline constexpr float kAway = 20.0f;

class ItemTest : public ::testing::Test {
  protected:
    engine::test::Headless h;
    engine::Runtime& rt = h.rt();
    GameManager* gm = nullptr;
    AudioManager* am = nullptr;
    engine::GameObject* shoe = nullptr;

    ItemTest() {
        rt.scenes.CreateScene("Level");
        RegisterItemTemplates(rt);
        engine::GameObject* managers = engine::GameObject::New(GameManager::kTypeName);
        gm = managers->AddComponent<GameManager>();
        // Only its settings are wanted here, not its start of the game.
        gm->SetEnabled(false);
        gm->Setting.IsEnableSound = true;
        gm->Setting.IsEnableVibrate = true;
        am = rt.templates.Instantiate("Managers/AudioManager")->GetComponent<AudioManager>();
        shoe = MakeShoe(nullptr);
    }

    engine::GameObject* MakeShoe(engine::Transform* parent, const std::string& tag = "Player") {
        engine::GameObject* s = engine::GameObject::New("shoe", parent);
        s->tag = tag;
        s->transform->SetPosition({0.0f, kAway, 0.0f});
        // The transform is at the sole.
        auto* box = s->AddComponent<engine::BoxCollider>();
        box->SetSize({0.8f, 0.3f, 0.8f});
        box->SetCenter({0.0f, 0.15f, 0.0f});
        // In the world before it moves: a collider first seen where it stands counts as standing still.
        Frames(1);
        return s;
    }

    // A shoe six levels below a walker whose own frames are off, so that only pushes move it.
    engine::GameObject* MakeWalkerShoe(PlayerController*& walker) {
        engine::GameObject* root = engine::GameObject::New("Player");
        walker = root->AddComponent<PlayerController>();
        walker->SetEnabled(false);
        engine::Transform* bone = root->transform;
        for (int i = 0; i < 5; ++i)
            bone = bone->gameObject->CreateChild("bone" + std::to_string(i))->transform;
        return MakeShoe(bone);
    }

    template <class T>
    T* Place(const std::string& path, nlohmann::json fields = nlohmann::json::object()) {
        engine::GameObject* obj = rt.templates.Instantiate(path, nullptr, fields);
        EXPECT_NE(obj, nullptr) << path;
        return obj ? obj->GetComponent<T>() : nullptr;
    }

    // Puts the shoe's sole at height y over the item and runs one physics step.
    void At(float y, engine::GameObject* s = nullptr) {
        (s ? s : shoe)->transform->SetPosition({0.0f, y, 0.0f});
        Frames(1);
    }
    void Press(std::initializer_list<float> heights, engine::GameObject* s = nullptr) {
        for (float y : heights)
            At(y, s);
    }
    // Lifts the shoe out of the trigger: the step of its exit.
    void Leave(engine::GameObject* s = nullptr) { At(kAway, s); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Frame(kStep);
            Collect();
        }
    }

    int pulses() { return engine::Haptics::Instance().pulseCount(engine::HapticKind::HeavyImpact); }
    // Clips started on the sound source so far, in order.
    const std::vector<std::string>& Heard() {
        Collect();
        return heard_;
    }
    // Emoji objects made so far (active or back in the pool).
    int Emojis() {
        engine::GameObject* group = engine::GameObject::Find("ObjectPool");
        return group ? static_cast<int>(group->children().size()) : 0;
    }
    static int State(engine::GameObject* obj, const std::string& path = {}) {
        engine::Transform* t = path.empty() ? obj->transform : obj->transform->Find(path);
        return t->gameObject->GetComponent<engine::Animator>()->GetInteger("State");
    }
    static float Time(engine::Component* item) {
        return item->gameObject->GetComponent<engine::PointCache>()->time;
    }

  private:
    // The plays begun since the last call are the newest in progress (none ends within a step).
    void Collect() {
        engine::Audio& audio = rt.Get<engine::Audio>();
        std::vector<engine::Audio::Sound> now = audio.Playing();
        size_t fresh = static_cast<size_t>(audio.playsStarted() - started_);
        for (size_t i = now.size() - std::min(fresh, now.size()); i < now.size(); ++i)
            if (now[i].source == am->SoundPlayer.get()) heard_.push_back(now[i].clip);
        started_ = audio.playsStarted();
    }

    std::vector<std::string> heard_;
    std::uint64_t started_ = 0;
};

}  // namespace stompwalk::test
