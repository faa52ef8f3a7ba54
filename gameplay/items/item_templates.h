#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk {

// Registers the item templates ("Items/Can", ...), the pooled effects ("Prefabs/emoji", "Prefabs/Lfeet",
// "Prefabs/Rfeet") and the audio manager ("Managers/AudioManager").
void RegisterItemTemplates(engine::Runtime& rt);

// The families, each in its own file; RegisterItemTemplates calls them.
void RegisterSquashItemTemplates(engine::Runtime& rt);
void RegisterBurstItemTemplates(engine::Runtime& rt);
void RegisterKeyboardPianoTemplates(engine::Runtime& rt);

}  // namespace stompwalk
