#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Runtime;
class Transform;
struct ShapeMesh;

// One thing a frame draws: an object of the scene with what it draws itself, or a canvas graphic. Its
// digest holds its parents' placement too, so that it changes whenever its picture could move; its box
// holds what it draws, in the world for the scene's (a sphere round each part), in canvas units for a
// graphic's (a text's with room for its glyphs to reach past its rectangle).
struct FramePart {
    const void* key = nullptr;
    std::uint64_t digest = 0;
    Vector3 lo{0.0f}, hi{0.0f};
    bool canvas = false;
};

// A digest of everything a frame's picture is made from: the drawable size; every active object's
// placement and, for what draws (meshes, skinned meshes, sprites, particles, point caches, fracture pieces,
// the cameras), what it draws and how; every canvas graphic in draw order with its corners, colour,
// sprite, fill and text; and the time, while anything on screen animates with it (the sparkle pattern).
// Two frames with the same `whole` draw the same picture, so the renderer draws the second one only if the
// window lost what was on screen. `view` is what changes every pixel at once (the size, the scene's look,
// the cameras, the focus ring, hit effects); two frames with the same `view` differ only where the `parts`
// that differ between them are, which the renderer draws again alone. Whatever the passes come to read
// must be folded in here too, and added to the cases of its test, which change each field the passes read.
class FrameDigest {
  public:
    // `boxes`: the scene parts' boxes too, which cost a walk of the world matrices; a renderer whose view
    // moves has no use for them.
    void Take(Runtime& rt, Vector2 drawableSize, bool boxes = true);

    std::uint64_t whole = 0;
    std::uint64_t view = 0;
    bool boxes = false;
    // Scene objects in walking order, then the graphics in draw order.
    std::vector<FramePart> parts;

    // The box round a built surface in its own units, found once.
    struct Extent {
        // Keeps the key's object alive.
        std::shared_ptr<const ShapeMesh> surface;
        Vector3 lo{0.0f}, hi{0.0f};
    };
    const Extent& SurfaceExtent(const std::shared_ptr<const ShapeMesh>& surface);

  private:
    std::unordered_map<const ShapeMesh*, Extent> extents_;
};

// The matrix of a transform's own placement, as the passes draw it.
Matrix4 LocalMatrix(const Transform& t);

// FrameDigest::whole of the frame, taken once.
std::uint64_t FrameSignature(Runtime& rt, Vector2 drawableSize);

}  // namespace engine
