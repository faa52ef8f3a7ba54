#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Runtime;

// A digest of everything a frame's picture is made from: the drawable size; every active object's
// placement and, for what draws (meshes, skinned meshes, sprites, particles, point caches, fracture pieces,
// the cameras), what it draws and how; every canvas graphic in draw order with its corners, colour,
// sprite, fill and text; and the time, while anything on screen animates with it (the sparkle pattern).
// Two frames with the same digest draw the same picture, so the renderer draws the second one only if the
// window lost what was on screen. Whatever the passes come to read must be folded in here too, and
// added to the cases of its test, which change each field the passes read.
std::uint64_t FrameSignature(Runtime& rt, Vector2 drawableSize);

}  // namespace engine
