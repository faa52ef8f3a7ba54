#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
}

namespace stompwalk {

// The pieces a level's track is made of. Each is placed at the start of the stretch it covers (its back edge,
// on the track's centre line) and reaches `length` units along +z; the ground is on layer 10, tagged "T".

// Flat ground whose top is at the placement's height. Fields: length, width.
std::unique_ptr<engine::GameObject> BuildGround(const nlohmann::json& fields);
// A ramp climbing `rise` (negative: falling) over `length`. Fields: length, width, rise.
std::unique_ptr<engine::GameObject> BuildSlope(const nlohmann::json& fields);
// A trapdoor across the track that opens and shuts on a loop; while open its trigger "Hole" (tag "Pitfall")
// swallows a planted shoe. Fields: length, width, period, open (seconds open per period), phase (seconds
// into the period at which it opens).
std::unique_ptr<engine::GameObject> BuildPitfall(const nlohmann::json& fields);
// The auto-walk marker "TAuto": a trigger across the track.
std::unique_ptr<engine::GameObject> BuildAutoWalk(const nlohmann::json& fields);
// The end marker "T_end" with its trigger "TEnd" and a finish arch.
std::unique_ptr<engine::GameObject> BuildEnd(const nlohmann::json& fields);

}  // namespace stompwalk
