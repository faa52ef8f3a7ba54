#pragma once
// Private to engine/render: what GlRenderer keeps on the GPU and the lists it fills each frame.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/scene_targets.h"
#include "engine/render/text_cache.h"

namespace engine {

struct GpuShape {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    // ClosedWinding of its triangles: a closed mesh needs no back faces drawn.
    int winding = 0;
    // A sphere round its vertices, in the mesh's own units.
    Vector3 centre{0.0f};
    float radius = 0.0f;
};

// What a material's `texture` name paints, in the second colour (or a darker shade of the first). Stripes,
// checker, tiles and sparkle lie in the world (floors); dots, bands, sock, halves and checks in the part's
// own space, so that they move with a walking shoe.
enum class MeshPattern {
    Plain,
    Stripes,
    Checker,
    Tiles,
    Sparkle,
    Dots,
    Bands,
    Sock,
    Halves,
    Checks,
    // Bands across the world's z, for a track.
    Lanes,
    // Fading out toward the part's sides (a soft shadow under a track).
    Shade,
    // Plain, and out of the sun's map's reach: what stands far off the track, where no shadow falls
    // (a software rasterizer pays for the map's lookups on every pixel).
    Unshadowed,
};
inline constexpr int kMeshPatterns = int(MeshPattern::Unshadowed) + 1;
MeshPattern PatternOf(const std::string& texture, bool hasSecondColor);

struct MeshDraw {
    const GpuShape* shape = nullptr;
    Matrix4 model{1.0f};
    Vector4 color{1.0f};
    Vector4 second{0.0f};
    // A MeshPattern.
    int pattern = 0;
    // How white a hit flash makes it, 0..1.
    float flash = 0.0f;
    bool castsShadow = true;
    // Some of it is inside the camera's view (else it is drawn only into the sun's map).
    bool inView = true;
    // A sphere round it in the world.
    Vector3 centre{0.0f};
    float radius = 0.0f;
    float depth = 0.0f;
};

struct SpriteDraw {
    Vector3 corners[4];
    Vector4 color{1.0f};
    Vector4 detail{0.0f};
    gl::FlatShape shape = gl::FlatShape::Square;
    int sortingOrder = 0;
    float depth = 0.0f;
};

// The look a scene's settings give ("look"): its sky, fog and the materials it recolours by name.
struct SceneLook {
    Vector3 skyTop{0.0f}, skyHorizon{0.0f}, below{0.0f}, fog{0.0f};
    bool hasSky = false, hasFog = false;
    Vector2 fogRange{60.0f, 160.0f};
    // A level ground below everything, drawn with the sky ("ground": height, band colour and length): the
    // "below" colour in bands across z, fogged with distance as the meshes are.
    bool hasGround = false;
    float groundHeight = 0.0f, groundBandLength = 12.0f;
    Vector3 groundBand{0.0f};
    std::map<std::string, Material> materials;
};
SceneLook ParseSceneLook(const nlohmann::json& settings);

// Programs and targets of the scene pass (scene_pass.cpp).
struct ScenePass {
    // The mesh program of each pattern, and where its uniforms are. Built when a mesh first needs it
    // (each costs the driver a link); `failed` when the driver would not build it.
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProj, model, normal, color, second, lightDir, eye, fogColor, fog, time, skyLight,
            groundLight, flash, shadow, sunMatrix, shadowTexel;
        bool failed = false;
        // The frame whose shared uniforms it holds.
        long frame = -1;
    };
    MeshProgram mesh[kMeshPatterns]{};
    GLuint depthProgram = 0, skyProgram = 0;
    GLint sunModel = -1;
    struct {
        GLint invViewProj, top, horizon, below, ground, band, fogColor, fog;
    } sky{};
    GLuint emptyVao = 0;
    gl::ShadowMap shadowMap;
    // The matrix the sun's map was last drawn with, how many frames ago, and whether it shows this scene.
    Matrix4 sunMatrix{1.0f};
    int sunAge = 0;
    bool sunFresh = false;
    // Due on a frame whose scene was hidden: drawn by the next frame that shows it.
    bool sunOwed = false;
    gl::MultisampleTarget multisample;
    // Where multisampling is off: the scene's picture, and the pass that smooths it into the window's.
    gl::PostTarget post;
    GLuint fxaaProgram = 0;
    GLint fxaaTexel = -1;
    bool fxaaFailed = false;
    // The whole picture between frames, for a frame that draws only a region of it; `output` is the
    // framebuffer a frame's picture goes to (0: the window's).
    gl::PostTarget kept;
    GLuint output = 0;
    // The boxes, where they were and are, of what moved in a frame that draws a region: the sun's map is
    // drawn again round them alone.
    std::vector<std::pair<Vector3, Vector3>> sunChanges;
    GlRenderer::Options options;
    // The look of the scene it was parsed from (by address and name).
    const void* lookScene = nullptr;
    std::string lookSceneName;
    SceneLook look;

    bool Create(const GlRenderer::Options& options);
    bool BuildMesh(int pattern);
    void Release();
};

struct GlRenderer::Gpu {
    GLuint flatProgram = 0;
    ScenePass scene;
    struct {
        GLint viewProj, texture;
    } flat{};
    std::map<std::pair<int, int>, GpuShape> shapes;
    // Built surfaces by identity; the shared pointer keeps the key's object alive.
    std::map<const ShapeMesh*, std::pair<std::shared_ptr<const ShapeMesh>, GpuShape>> surfaces;
    // Canvas pictures by identity, as the surfaces.
    std::map<const Picture*, std::pair<std::shared_ptr<const Picture>, GLuint>> pictures;
    gl::FlatBatch batch;
    gl::TextCache text;
    long frame = 0;

    // Per frame.
    std::vector<MeshDraw> opaque, transparent;
    std::vector<SpriteDraw> sprites;

    // `coarse`: the coarse build of a round shape (one that covers few pixels).
    const GpuShape& Shape(MeshShape shape, Vector3 size, bool coarse = false);
    const GpuShape& Surface(const std::shared_ptr<const ShapeMesh>& surface);
    GLuint PictureTexture(const std::shared_ptr<const Picture>& picture);
    void Release();
};

gl::FlatShape FlatShapeOf(SpriteShape shape);

}  // namespace engine
