#pragma once
// The walker's models: the legs, the sneakers of the twelve shoe skins, the six straps, and the looks of
// the skins. The rig (gameplay/walker_rig) registers them by name; what is drawn of a skin is found there.
#include <string>

#include "engine/render/render_assets.h"

namespace stompwalk::walker_models {

inline constexpr int kShoeSkins = 12;
inline constexpr int kFootSkins = 6;
inline constexpr int kLineSkins = 6;

// The sneaker of a shoe skin around its sole (origin at the sole's middle, +z the toe); `outside` is -1 for
// the left shoe and 1 for the right, so the side badge faces out.
engine::Mesh Shoe(const std::string& name, int skin, float outside);
engine::Material ShoeMaterial(int skin);
// The ankle strap of a strap skin, around the shoe's collar.
engine::Mesh Strap(const std::string& name, int skin);
engine::Material StrapMaterial(int skin);
// The shin below the knee; its material is the foot skin.
engine::Material FootMaterial(int skin);

// Hanging from the hip joint down to the knee, `length` below it.
engine::Mesh Thigh(float length);
// The bare thigh below the shorts' hem, down to the knee; its material is the foot skin.
engine::Mesh ThighSkin(float length);
// From the knee down to the ankle, `length` below it.
engine::Mesh Shin(float length);
engine::Mesh Hips();
engine::Material Shorts();

}  // namespace stompwalk::walker_models
