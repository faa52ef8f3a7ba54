#pragma once

namespace engine {
class Runtime;
}

namespace stompwalk {

// Registers the canvas ("UI/UICanvas") and the panel templates built so far under their registry paths.
void RegisterUiTemplates(engine::Runtime& rt);

}  // namespace stompwalk
