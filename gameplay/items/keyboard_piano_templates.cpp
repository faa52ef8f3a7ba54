// The keyboard with its key caps and the floor piano with its keys.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/items/item_parts.h"
#include "gameplay/items/item_templates.h"
#include "gameplay/items/key_controller.h"
#include "gameplay/items/keyboard_controller.h"
#include "gameplay/items/line_base_controller.h"
#include "gameplay/items/line_controller.h"

namespace stompwalk {
namespace {

using engine::GameObject;
using engine::MeshShape;
using engine::Vector3;
using engine::Vector4;
using namespace item_parts;

// Low pieces: a trigger this tall holds a planted shoe and lets a lifted one go, so every step is a new
// contact.
constexpr float kLowTrigger = 2.0f;

// Lies across the track, under both feet's paths.
std::unique_ptr<GameObject> BuildKeyboard(const nlohmann::json&) {
    auto obj = GameObject::Create("Keyboard");
    obj->AddComponent<KeyboardController>();
    constexpr int kRows = 4, kColumns = 11;
    constexpr float kPitch = 0.78f, kCap = 0.64f, kBodyTop = 0.5f;
    const float width = kColumns * kPitch + 0.5f, depth = (kRows + 1) * kPitch + 0.5f;
    AddTrigger(*obj, kLowTrigger, width, depth);
    AddLook(*obj, "Keyboard",
            {{.shape = MeshShape::Box, .size = {width, kBodyTop, depth}, .offset = {0, kBodyTop * 0.5f, 0}},
             // The sunken plate the caps stand on.
             {.shape = MeshShape::Box,
              .size = {width - 0.3f, 0.02f, depth - 0.3f},
              .offset = {0, kBodyTop, 0},
              .tint = Rgb(120, 120, 130)}},
            Rgb(55, 58, 66));

    const Vector4 cap = Rgb(236, 236, 240), accent = Rgb(255, 150, 40), dark = Rgb(150, 155, 165);
    auto addCap = [&](const std::string& name, Vector3 at, float capWidth, Vector4 color) {
        GameObject* key = obj->CreateChild(name);
        key->transform->SetLocalPosition(at);
        AddLook(*key, "Key cap " + std::to_string(static_cast<int>(capWidth * 100.0f)),
                {{.shape = MeshShape::Box, .size = {capWidth, 0.3f, kCap}, .offset = {0, 0.15f, 0}},
                 {.shape = MeshShape::Box,
                  .size = {capWidth * 0.8f, 0.04f, kCap * 0.8f},
                  .offset = {0, 0.31f, 0},
                  .tint = Rgb(250, 250, 252)}},
                color);
        auto* box = key->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({capWidth, 0.4f, kCap});
        box->SetCenter({0.0f, 0.2f, 0.0f});
        auto* body = key->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetMass(0.05f);
        key->AddComponent<KeyController>();
    };
    int n = 0;
    for (int row = 0; row < kRows; ++row) {
        const float z = (static_cast<float>(kRows) * 0.5f - static_cast<float>(row)) * kPitch;
        for (int c = 0; c < kColumns; ++c) {
            const float x = (static_cast<float>(c) - (kColumns - 1) * 0.5f) * kPitch;
            const bool edge = c == 0 || c == kColumns - 1;
            // Escape and Enter stand out.
            const bool marked = (row == 0 && c == 1) || (row == 2 && c == kColumns - 2);
            addCap("Key" + std::to_string(n++), {x, kBodyTop, z}, kCap, marked ? accent : edge ? dark : cap);
        }
    }
    // The space bar, nearest the walker.
    addCap("Key" + std::to_string(n++), {0.0f, kBodyTop, -(kRows * 0.5f) * kPitch}, kPitch * 5.0f, cap);
    return obj;
}

// A floor piano laid along the track: its keys run across it, so a walk plays a scale. Each key's "Line"
// rests at the top of the frame and sinks under a shoe down to `minY` (a world height, for a piano
// standing on the ground).
std::unique_ptr<GameObject> BuildPiano(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Piano");
    obj->AddComponent<LineBaseController>();
    constexpr int kWhite = 10;
    constexpr float kKeyDepth = 2.0f, kFrameTop = 0.6f, kWidth = 8.4f;
    const float length = kWhite * kKeyDepth;
    const float minY = fields.is_object() ? fields.value("minY", 0.25f) : 0.25f;
    auto* trigger = AddTrigger(*obj, kLowTrigger, kWidth + 0.6f, length);
    trigger->SetCenter({trigger->center().x, trigger->center().y, length * 0.5f});
    AddLook(*obj, "Piano",
            {{.shape = MeshShape::Box,
              .size = {kWidth + 0.6f, kFrameTop, length + 0.6f},
              .offset = {0, kFrameTop * 0.5f, length * 0.5f}},
             // The red felt along the far end of the keys.
             {.shape = MeshShape::Box,
              .size = {0.5f, 0.1f, length},
              .offset = {kWidth * 0.5f, kFrameTop + 0.05f, length * 0.5f},
              .tint = Rgb(200, 30, 40)}},
            Rgb(20, 20, 24));

    struct Key {
        const char* look;
        float width, height, x, dictance, floor;
        Vector4 color;
    };
    const Key white{"Piano white key", kWidth - 0.4f, 0.5f, -0.1f, 0.5f, minY, Rgb(250, 250, 246)};
    const Key black{"Piano black key", kWidth * 0.55f, 0.8f, kWidth * 0.22f, 0.8f,
                    minY + 0.15f,      Rgb(28, 28, 32)};
    auto addKey = [&](const std::string& name, const Key& k, float z, float keyDepth) {
        GameObject* key = obj->CreateChild(name);
        key->transform->SetLocalPosition({k.x, kFrameTop, z});
        auto* line = key->AddComponent<LineController>();
        line->dictance = k.dictance;
        line->minY = k.floor;
        auto* box = key->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({k.width, kLowTrigger, keyDepth});
        box->SetCenter({0.0f, kLowTrigger * 0.5f - kFrameTop, 0.0f});
        GameObject* visible = key->CreateChild("Line");
        AddLook(*visible, k.look,
                {{.shape = MeshShape::Box,
                  .size = {k.width, k.height, keyDepth},
                  .offset = {0, k.height * 0.5f, 0}}},
                k.color);
    };
    for (int i = 0; i < kWhite; ++i)
        addKey("White" + std::to_string(i), white, (static_cast<float>(i) + 0.5f) * kKeyDepth,
               kKeyDepth - 0.12f);
    // Black keys between the whites, in the groups of two and three of an octave.
    for (int i : {0, 1, 3, 4, 5, 7, 8})
        addKey("Black" + std::to_string(i), black, static_cast<float>(i + 1) * kKeyDepth, kKeyDepth * 0.55f);
    return obj;
}

}  // namespace

void RegisterKeyboardPianoTemplates(engine::Runtime& rt) {
    rt.templates.Register("Items/Keyboard", BuildKeyboard);
    rt.templates.Register("Items/Piano", BuildPiano);
}

}  // namespace stompwalk
