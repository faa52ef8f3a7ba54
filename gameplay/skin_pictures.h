#pragma once
// Pictures of the skins drawn from the models the walker wears, registered as canvas pictures under a name
// per skin (ItemType::Shoe, Foot, Line and the skin's ID), with a silhouette of each for a skin not yet
// owned. Anything that shows a skin (a wardrobe cell, a popup, a prize, a level editor's palette) shows it
// by that name.
#include <string>

namespace engine {
class RenderAssets;
}

namespace stompwalk {

std::string SkinPictureName(int itemType, int id);
std::string SkinSilhouetteName(int itemType, int id);
// Registers every skin's picture and silhouette; each is drawn the first time it is asked for.
void RegisterSkinPictures(engine::RenderAssets& assets);

}  // namespace stompwalk
