// Camera: finding the main camera, and projecting between the world and the screen.
#include <gtest/gtest.h>

#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// The tag is a parameter because it decides whether the camera can be the main one.
Camera* MakeCamera(const char* name, const char* tag) {
    GameObject* obj = GameObject::New(name);
    obj->tag = tag;
    return obj->AddComponent<Camera>();
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    test::Headless h;
    EXPECT_EQ(Camera::main(h.rt()), nullptr);
    // Made first and enabled, but without the tag, so it must be passed over.
    MakeCamera("ui", "Untagged");
    Camera* first = MakeCamera("game", "MainCamera");
    Camera* second = MakeCamera("spare", "MainCamera");
    EXPECT_EQ(Camera::main(h.rt()), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(h.rt()), second);
    // The camera itself stays enabled; its inactive object alone rules it out.
    second->gameObject->SetActive(false);
    EXPECT_EQ(Camera::main(h.rt()), nullptr);
    first->SetEnabled(true);
    // The form without an argument has to give the same answer for the running runtime.
    EXPECT_EQ(Camera::main(), first);
    Destroy(first->gameObject);
    h.Step();
    // The first camera is gone and the second still sits on an inactive object, so none is left.
    EXPECT_EQ(Camera::main(h.rt()), nullptr);
}

TEST(Camera, ProjectsTheWorldOntoTheScreenAndBack) {
    test::Headless h;
    Camera* cam = MakeCamera("game", "MainCamera");
    cam->transform->SetPosition(Vector3(2.8f, 12.0f, -30.0f));
    cam->transform->SetRotation(Euler(20.0f, 0.0f, 0.0f));

    // A point straight ahead lands in the middle of the screen however the camera is turned: (360,
    // 640) on 720 by 1280. The z value is the distance in front of the camera, here 15.
    const Vector3 ahead = cam->transform->position() + cam->transform->forward() * 15.0f;
    const Vector3 centre = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 360.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 640.0f, 1e-2f);
    EXPECT_NEAR(centre.z, 15.0f, 1e-3f);

    // The camera's right and up are the screen's right and up.
    const Vector3 right = cam->WorldToScreenPoint(ahead + cam->transform->right());
    const Vector3 up = cam->WorldToScreenPoint(ahead + cam->transform->up());
    EXPECT_GT(right.x, centre.x + 1.0f);
    EXPECT_NEAR(right.y, centre.y, 1e-2f);
    // Screen y grows upward, like the camera's up.
    EXPECT_GT(up.y, centre.y + 1.0f);

    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(5, 1, -10), Vector3(-3, 4, 20)}) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        const Camera::Ray ray = cam->ScreenPointToRay(s);
        // The dot product gives the distance along the ray to the place nearest p, so the two
        // coincide only if the ray really passes through p.
        const Vector3 along = ray.GetPoint(glm::dot(p - ray.origin, ray.direction));
        EXPECT_LT(glm::length(along - p), 1e-2f);
        // The way back needs the depth that the projection left in s.z.
        EXPECT_LT(glm::length(cam->ScreenToWorldPoint(s) - p), 1e-2f);
    }
}

}  // namespace
