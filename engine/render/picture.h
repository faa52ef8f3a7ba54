#pragma once
// Pictures of meshes drawn in memory, for the canvas: a thing's own model shown in a cell or a popup. They
// are drawn by the processor, once, the same on every machine and with or without a window, so that a
// headless run can check them and a screenshot stays the same for a seed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_assets.h"

namespace engine {

// Premultiplied RGBA, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba{};

    // The alpha of the pixel at column x, row y (top first).
    std::uint8_t Alpha(int x, int y) const { return rgba[std::size_t(y * width + x) * 4 + 3]; }
};

// One mesh in the picture, placed by `world`, in `material` (patterns as the renderer paints them).
struct PictureModel {
    std::shared_ptr<const Mesh> mesh{};
    Material material{};
    Matrix4 world{1.0f};
    // Nothing of it above this world height is drawn (the lower end of a long limb).
    float clipAbove = 1e30f;
};

// An orthographic eye looking along `forward` with `up` up; the models are fitted into the picture,
// centred, with `margin` (a share of the smaller side) left clear around them.
struct PictureCamera {
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    int width = 128, height = 128;
    // Samples per pixel along each axis: the edges are averaged over samples².
    int samples = 4;
    float margin = 0.06f;
    // Where the light comes from, in the eye's axes (x right, y up, z away from the eye).
    Vector3 light{-0.45f, 0.7f, -0.55f};
};

Picture DrawPicture(const std::vector<PictureModel>& models, const PictureCamera& camera);

}  // namespace engine
