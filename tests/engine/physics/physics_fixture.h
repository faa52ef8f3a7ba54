#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/headless.h"

namespace engine::test {

inline constexpr float kStep = 0.02f;

// Writes every trigger callback as "<kind> <other object>@<physics step>" and can run a hook on Enter.
struct TriggerLog : Component {
    std::vector<std::string> lines;
    std::function<void(Collider*)> onEnter;
    void Note(const char* kind, Collider* other) {
        lines.push_back(std::string(kind) + " " + other->gameObject->name + "@" +
                        std::to_string(runtime().time.frameCount));
    }
    void OnTriggerEnter(Collider* other) override {
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider* other) override { Note("stay", other); }
    void OnTriggerExit(Collider* other) override { Note("exit", other); }
};

// A fresh runtime with an empty scene; one frame of kStep is one physics step.
class PhysicsTest : public ::testing::Test {
  protected:
    Headless h;
    Runtime& rt = h.rt();
    Physics& physics = rt.Get<Physics>();

    PhysicsTest() { rt.scenes.CreateScene("Test"); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Frame(kStep);
    }
    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                    bool trigger = false, Transform* parent = nullptr) {
        GameObject* o = GameObject::New(name, parent);
        o->transform->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return o;
    }
    // A dynamic body, or a kinematic one.
    Rigidbody* Body(GameObject* o, float mass = 1.0f, bool kinematic = false) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetKinematic(kinematic);
        return rb;
    }
    // The track: top face at y = 0, on layer 10, tagged "T".
    GameObject* Ground(float thickness = 1.0f) {
        GameObject* g = Box("ground", {0, -thickness / 2, 0}, {40, thickness, 60});
        g->layer = 10;
        g->tag = "T";
        return g;
    }
};

}  // namespace engine::test
