/*
 * Converts between world and screen points for a perspective camera, and keeps the registry from
 * which the main camera is picked. Cameras enter and leave that registry through OnEnable and
 * OnDisable, while the tag and active state are tested at each lookup, so a changed tag counts at
 * once.
 */
#include "engine/anim/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

Matrix4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The camera's own scale does not stretch the picture. Its forward is +z; the view looks down −z.
    const Matrix4 place =
        glm::translate(Matrix4(1.0f), transform->position()) * glm::mat4_cast(transform->rotation());
    // With the camera unrotated at the origin, a point at z = 5 gets eye z = -5, which
    // WorldToScreenPoint negates back to a depth of 5.
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(place);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    // A point level with the camera has w near 0; the floor keeps the division finite.
    const float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    const Vector3 ndc = Vector3(clip) / w;
    return Vector3((ndc.x * 0.5f + 0.5f) * float(pixelWidth), (ndc.y * 0.5f + 0.5f) * float(pixelHeight),
                   -eye.z);
}

Camera::Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // A picture of zero width or height reads as its centre instead of dividing by zero.
    const float x = pixelWidth > 0 ? screen.x / float(pixelWidth) * 2.0f - 1.0f : 0.0f;
    const float y = pixelHeight > 0 ? screen.y / float(pixelHeight) * 2.0f - 1.0f : 0.0f;
    const Matrix4 back = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const Vector4 n = back * Vector4(x, y, -1.0f, 1.0f);
    const Vector4 f = back * Vector4(x, y, 1.0f, 1.0f);
    const Vector3 nearPoint = Vector3(n) / n.w;
    const Vector3 farPoint = Vector3(f) / f.w;
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Ray ray = ScreenPointToRay(screen);
    // `screen.z` is depth along the forward axis, but the ray may leave at an angle, so the depth
    // is divided by the cosine between them. At 60 degrees off axis the cosine is 0.5, and a depth
    // of 10 lies 20 along the ray.
    const float along = glm::dot(ray.direction, transform->forward());
    return transform->position() + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Camera* Camera::main(Runtime& runtime) {
    const CameraRegistry* registry = runtime.Find<CameraRegistry>();
    return registry ? registry->Main() : nullptr;
}

Camera* Camera::main() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? main(*rt) : nullptr;
}

void Camera::OnEnable() {
    runtime().Get<CameraRegistry>().Add(this);
}

void Camera::OnDisable() {
    if (CameraRegistry* registry = runtime().Find<CameraRegistry>()) registry->Remove(this);
}

void CameraRegistry::Add(Camera* camera) {
    // Removing first keeps a camera from being listed twice and moves it to the end; it also drops
    // null handles.
    Remove(camera);
    cameras_.emplace_back(camera);
}

void CameraRegistry::Remove(Camera* camera) {
    std::erase_if(cameras_, [&](const Handle<Camera>& h) { return !h || h.get() == camera; });
}

Camera* CameraRegistry::Main() const {
    for (const Handle<Camera>& h : cameras_) {
        Camera* c = h.get();
        if (c && c->isActiveAndEnabled() && c->gameObject->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> CameraRegistry::cameras() const {
    std::vector<Camera*> out;
    for (const Handle<Camera>& h : cameras_)
        if (Camera* c = h.get()) out.push_back(c);
    return out;
}

}  // namespace engine
