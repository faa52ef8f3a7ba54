#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_signature.h"

namespace engine {

// Draws the run's scene and canvases with OpenGL 3.3 in FramePhase::Render, once a window has given it a
// current context (Start). Until then, and in headless runs, it draws nothing.
//
// The scene: every enabled MeshRenderer and SkinnedMeshRenderer on an active object, its primitives at the
// object's transform in the material's colour times the part's tint, lit by one sun that casts shadows, a
// sky and ground ambient and a rim light, over a sky gradient, the look of the active scene's settings; a
// PointCache on the object or above it scales what is below it by its Deformation(); SpriteRenderers as
// flat shapes in their object's x-y plane; particles as quads facing the camera; fracture pieces as boxes.
// The camera is Camera::main, or a default view of the track. Then the root canvases, in draw order, fitted
// whole and centred in the window as the input layer maps the pointer.
class GlRenderer : public RuntimeService {
  public:
    explicit GlRenderer(Runtime& rt);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With the window's context current; `drawableSize` gives the picture's size in pixels. False (logged)
    // when the shaders do not build.
    bool Start(std::function<Vector2()> drawableSize);
    // Frees the GPU objects while the context is still current.
    void Stop();
    bool started() const;

    struct Stats {
        int meshParts = 0;
        int flatQuads = 0;
        int texts = 0;
        int drawCalls = 0;
    };
    // What the last frame drew.
    const Stats& stats() const { return stats_; }

    // The scene pass's costlier parts. Read at Start; the environment can turn them off
    // (STOMPWALK_SHADOWS=0, STOMPWALK_MSAA=0) on a machine too slow for them.
    struct Options {
        bool shadows = true;
        int shadowMapSize = 1024;
        // The sun's map is drawn again every this many frames.
        int shadowInterval = 2;
        // Samples per pixel of the scene (the canvas is drawn without); 0 or 1: none.
        int samples = 4;
        // A software rasterizer spends about three times as long on a multisampled picture, so there the
        // scene is drawn without unless this asks for it (the benchmark does, to measure it).
        bool multisampleInSoftware = false;
        // Where the scene is drawn without multisampling, a post pass smooths its edges (STOMPWALK_FXAA=0
        // turns it off).
        bool postAntialias = true;
    };
    Options& options() { return options_; }
    // A frame whose picture would be the same as the last one drawn (FrameDigest) is not drawn again:
    // drew() reads false and the window keeps what it shows. While the view holds still (a menu over the
    // track), the picture is kept off screen and a frame draws again only the region where what changed
    // was and is, copying the rest. Invalidate() makes the next frame draw whole (the window lost its
    // picture); `alwaysDraw` draws every frame whole, straight into the window (screenshots, benchmarks).
    // Even an unchanged picture is drawn whole again after kRedrawSeconds, so that something the digest
    // does not see cannot stay stale for long.
    static constexpr double kRedrawSeconds = 1.0;
    // Frames that draw only a region come at most this many a second (the frame's clock may run a
    // little early: kRateSlack).
    static constexpr double kRegionRate = 30.0;
    static constexpr double kRateSlack = 0.004;
    bool alwaysDraw = false;
    void Invalidate() { invalid_ = true; }
    bool drew() const { return drew_; }
    long framesDrawn() const { return framesDrawn_; }
    long framesSkipped() const { return framesSkipped_; }
    // Of the frames drawn, those that drew only a region.
    long framesInPart() const { return framesInPart_; }

    // Pixels of the picture, from its bottom left.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The picture just drawn (call before the window presents it): RGBA, top row first.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    void OnPhase(FramePhase phase) override;

    struct Gpu;
    // What the scene's passes share in one frame: the view, the look's colours, the sun's schedule.
    struct SceneFrame;

  private:
    void Draw();
    // Where the pictures of `before` and `now`, which share a view, differ; nothing when that cannot be
    // told (something reaches behind the eye) or is most of the picture. Where something of the scene
    // moved, the sun's map is due again.
    std::optional<Region> ChangedRegion(const FrameDigest& before, const FrameDigest& now, Vector2 size);
    // The clipping of what a frame draws to its region, if it has one.
    void ClipToRegion() const;
    // `hidden`: a canvas covers the whole picture, so the scene is only kept up, not drawn.
    void DrawScene(Vector2 size, bool hidden);
    bool CanvasesHideScene(Vector2 size) const;

    // The passes, in the order a frame draws them. The scene's lists are collected first (CollectScene);
    // each pass then reads the frame and its lists and draws, changing nothing the next frame reads but
    // the sun's schedule.
    void CollectScene(SceneFrame& frame);
    // The sun's depth map, when it is due.
    void DrawShadowMap(const SceneFrame& frame);
    // Clears to the ground's colour, into the multisampled target when there is one.
    void BeginPicture(SceneFrame& frame);
    void DrawOpaque(const SceneFrame& frame);
    // After the opaque meshes, behind all of them.
    void DrawSky(const SceneFrame& frame);
    void DrawTransparent(const SceneFrame& frame);
    void DrawSprites(const SceneFrame& frame);
    // The multisampled picture into the window's.
    void Resolve(const SceneFrame& frame);
    void DrawCanvases(Vector2 size);

    Runtime& rt_;
    std::unique_ptr<Gpu> gpu_;
    std::function<Vector2()> drawableSize_;
    Stats stats_;
    Options options_;
    // This frame's digest and the last drawn one's.
    FrameDigest digest_, drawn_;
    bool drewBefore_ = false;
    // The last drawn frame's scene was hidden under a canvas.
    bool hiddenBefore_ = false;
    // When the picture was last drawn whole, and in part.
    double drawnAt_ = 0.0;
    double regionAt_ = 0.0;
    bool invalid_ = true;
    bool drew_ = false;
    // The kept picture holds the last frame drawn.
    bool kept_ = false;
    std::optional<Region> region_;
    long framesDrawn_ = 0;
    long framesSkipped_ = 0;
    long framesInPart_ = 0;
};

}  // namespace engine
