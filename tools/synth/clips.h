#pragma once
#include <string>
#include <vector>

#include "tools/synth/synth.h"

namespace synth {

// One clip of the game: its name (the file is <name>.ogg) and how it is made from its own noise.
struct ClipRecipe {
    std::string name;
    Sound (*make)(Noise& noise);
};

// Every clip the game plays, in a fixed order.
const std::vector<ClipRecipe>& Clips();

}  // namespace synth
