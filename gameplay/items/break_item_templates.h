#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk {

// Registers the items that break on contact ("Items/Diamond", "Items/Lighter", "Items/Candy", "Items/Ice",
// "Items/PiggyBank", "Items/MagicCube", "Items/Roach"), the fracture controller a level with a shattering
// item places ("Effects/Fracture") and the track key ("Prefabs/Key").
void RegisterBreakItemTemplates(engine::Runtime& rt);

}  // namespace stompwalk
