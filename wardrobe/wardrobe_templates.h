#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace stompwalk {

// The wardrobe's template "UIPanel/SkinBagPanel": the close button, the four tabs and their pages.
std::unique_ptr<engine::GameObject> BuildSkinBagPanel(const nlohmann::json& fields);

// Registers the templates of wardrobe/ under their registry paths.
void RegisterWardrobeTemplates(engine::Runtime& rt);

}  // namespace stompwalk
