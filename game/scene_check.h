#pragma once

namespace stompwalk {

class ContentCheck;

// The scenes the levels name: each exists, parses, places only registered templates and holds its markers
// (the track, "TAuto", "T_end"); the first scene places the walker and the camera.
void CheckSceneContent(ContentCheck& check);

}  // namespace stompwalk
