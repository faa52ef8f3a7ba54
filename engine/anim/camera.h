#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

enum class DepthTextureMode { None, Depth };

// A perspective camera looking along its transform's forward (+z) with its up (+y) up, so that +x is on the
// right of the picture. Screen points are in pixels from the bottom-left corner; a screen point's z is the
// distance in front of the camera along its forward axis.
class Camera : public Component {
  public:
    struct Ray {
        Vector3 origin{0.0f};
        Vector3 direction{0.0f, 0.0f, 1.0f};
        Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    };

    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // The picture's size; the renderer keeps it equal to the window's.
    int pixelWidth = 720;
    int pixelHeight = 1280;
    Vector4 backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    float aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f; }
    // OpenGL conventions: the view looks down −z, the projection maps depth to [−1, 1].
    Matrix4 projectionMatrix() const;
    Matrix4 worldToCameraMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The ray from the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    // The world point `screen.z` in front of the camera under the screen point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* main(Runtime& runtime);
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

// The enabled cameras of a run, in the order they were enabled.
class CameraRegistry : public RuntimeService {
  public:
    explicit CameraRegistry(Runtime&) {}
    void Add(Camera* camera);
    void Remove(Camera* camera);
    Camera* Main() const;
    std::vector<Camera*> cameras() const;

  private:
    std::vector<Handle<Camera>> cameras_;
};

}  // namespace engine
