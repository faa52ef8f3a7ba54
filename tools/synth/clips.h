#pragma once
#include <string>
#include <vector>

#include "tools/synth/synth.h"

namespace synth {

// One clip of the game: its name (the file is <name>.ogg) and how it is made from its own noise.
struct ClipRecipe {
    std::string name;
    Sound (*make)(Noise& noise);
    // What an item plays when crushed: every such clip is brought to one loudness.
    bool crush = false;
};

// The loudness of every crush clip, and the ceiling of its peaks.
constexpr double kCrushRmsDb = -17.0;
constexpr float kCrushCeiling = 0.9f;

// Every clip the game plays, in a fixed order.
const std::vector<ClipRecipe>& Clips();

}  // namespace synth
