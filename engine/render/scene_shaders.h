#pragma once
// Private to engine/render: the shaders of the scene pass.
#include <string>

namespace engine::gl {

// Meshes: one sun with its shadow map, a sky and ground ambient, a soft rim, the material's pattern, the
// hit flash and fog toward the horizon. Built from these, for a MeshPattern, with or without shadows.
std::string MeshVertexSource(bool shadows);
std::string MeshFragmentSource(int pattern, bool shadows);
// The sun's depth map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sky behind everything: a gradient from the zenith to the horizon and the haze below it.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The picture smoothed along its edges (where multisampling is off): one triangle over the window.
extern const char* const kPostVertex;
extern const char* const kFxaaFragment;

}  // namespace engine::gl
