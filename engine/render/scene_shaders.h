#pragma once
// Private to engine/render: the shaders of the scene pass.

namespace engine::gl {

// Meshes: one sun with its shadow map, a sky and ground ambient, a soft rim, the material's pattern, the
// hit flash and fog toward the horizon.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sun's depth map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sky behind everything: a gradient from the zenith to the horizon and the haze below it.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::gl
