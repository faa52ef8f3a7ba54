#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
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

// A flat picture in the x-y plane of its object, tinted by `color`.
class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<const Sprite> s) : sprite(std::move(s)) {}
    std::shared_ptr<const Sprite> sprite;
    Vector4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
