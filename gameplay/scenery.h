#pragma once
// The world around a level's track: the ground or water under it, props along both sides, clouds, and a
// platform past the finish gate. Only drawn: nothing of it collides, so the physics world and every rule
// stay the same with or without it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

namespace stompwalk {

// "Track/Scenery", placed at the track's start on its centre line; fields: "theme" (one of SceneryThemes),
// "length" along +z that it dresses, "finish" (where the finish gate stands, from the placement) and
// "festive" (the bonus levels' balloons and flags).
std::unique_ptr<engine::GameObject> BuildScenery(const nlohmann::json& fields);
const std::vector<std::string>& SceneryThemes();

}  // namespace stompwalk
