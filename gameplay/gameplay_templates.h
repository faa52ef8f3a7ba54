#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk {

// Registers the walker ("Player/Walker"), the game camera ("Camera/Main") and the track pieces ("Track/...").
void RegisterGameplayTemplates(engine::Runtime& rt);

}  // namespace stompwalk
