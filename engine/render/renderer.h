#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/render/render_assets.h"

namespace engine {

// What the scene asks the renderer to draw. These components only hold data: game code sets them the same
// way with or without a window, and the renderer reads them each frame. A disabled renderer (or one on an
// inactive object) is not drawn. A null mesh, material or sprite draws nothing of that kind.
class Renderer : public Component {
  public:
    std::shared_ptr<const Material> material;
    // Larger values draw later among transparent things (sprites, particles).
    int sortingOrder = 0;
    // Off for what nothing stands under (a floor): it still receives shadows, and the sun's map is
    // cheaper without it.
    bool castShadows = true;
};

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<const Material> mat) : mesh(std::move(m)) {
        material = std::move(mat);
    }
    std::shared_ptr<const Mesh> mesh;
};

// A mesh that a rig deforms (the shoes, the feet, the straps); the game swaps `sharedMesh` and `material`
// per skin. The rig is the object hierarchy: the renderer draws the mesh at its own transform.
class SkinnedMeshRenderer : public Renderer {
  public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<const Material> mat)
        : sharedMesh(std::move(m)) {
        material = std::move(mat);
    }
    std::shared_ptr<const Mesh> sharedMesh;
};

// A brief whitening of an object and everything below it when something hits it. Only the renderer reads
// it, in unscaled time, so it changes nothing of the game.
class HitFlash : public Component {
  public:
    float duration = 0.16f;
    // Unscaled time of the last hit; negative: none yet.
    double start = -1.0;
    void Trigger() { start = runtime().time.unscaledTime; }
    // 1 at the hit, fading to 0 over `duration`.
    float Amount(double now) const {
        if (start < 0.0 || now < start || duration <= 0.0f) return 0.0f;
        const float t = float(now - start) / duration;
        return t >= 1.0f ? 0.0f : 0.85f * (1.0f - t) * (1.0f - t);
    }
};

// A flat picture in the x-y plane of its object, tinted by `color`.
class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<const Sprite> s) : sprite(std::move(s)) {}
    std::shared_ptr<const Sprite> sprite;
    Vector4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    // Where the picture is drawn relative to the object, in world units: a look that moves the picture
    // aside without moving the object.
    Vector3 drawOffset{0.0f};
};

}  // namespace engine
