// The renderer in a real window: what a frame draws, read back from the picture. Without a display the
// window opens on SDL's offscreen driver (Mesa's EGL), so these run on a machine with no X server too.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/anim/camera.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/headless.h"

// Mesa's drivers keep allocations past exit that LeakSanitizer reports inside unloaded modules, where no
// suppression can name them.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

using namespace engine;

namespace {

constexpr Vector4 kSky{0.1f, 0.2f, 0.9f, 1.0f};

struct Rgb {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window_ = Window::Open(h_.rt(), WindowOptions{.width = 405, .height = 720}, error);
        if (!window_) GTEST_SKIP() << "no window here: " << error;
        auto* cam = GameObject::New("Main Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<Camera>();
        camera_->backgroundColor = kSky;
        cam->transform->SetLocalPosition(Vector3(0.0f, 0.0f, -6.0f));
    }
    void TearDown() override { window_.reset(); }

    // Steps a frame and reads the picture back.
    void Draw() {
        window_->PollEvents();
        h_.Step(1);
        ASSERT_TRUE(h_.rt().Get<GlRenderer>().ReadPixels(pixels_, width_, height_));
    }
    // The pixel at fractions of the picture, (0, 0) bottom left.
    Rgb At(float fx, float fy) const {
        const int x = std::min(width_ - 1, int(fx * float(width_)));
        const int y = std::min(height_ - 1, int((1.0f - fy) * float(height_)));
        const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool IsSky(Rgb c) {
        return std::abs(c.r - 25) < 8 && std::abs(c.g - 51) < 8 && std::abs(c.b - 229) < 8;
    }
    static bool IsRed(Rgb c) { return c.r > 100 && c.g < 40 && c.b < 40; }

    GameObject* Box(Vector3 position, Vector4 color, Vector3 offset = Vector3(0.0f)) {
        auto& assets = h_.rt().Get<RenderAssets>();
        auto* obj = GameObject::New("Box");
        obj->transform->SetLocalPosition(position);
        Mesh mesh{.name = "TestBox",
                  .parts = {{.shape = MeshShape::Box, .size = Vector3(2.0f), .offset = offset}}};
        obj->AddComponent<MeshRenderer>(assets.Add(std::move(mesh)),
                                        assets.Add(Material{.name = "Red", .color = color}));
        return obj;
    }

    // A wide light grey slab that shadows fall on.
    void Floor(Vector3 position) {
        auto& assets = h_.rt().Get<RenderAssets>();
        auto* floor = GameObject::New("Floor");
        floor->transform->SetLocalPosition(position);
        floor->AddComponent<MeshRenderer>(
            assets.Add(Mesh{.name = "TestFloor",
                            .parts = {{.shape = MeshShape::Box, .size = {30.0f, 0.2f, 30.0f}}}}),
            assets.Add(Material{.name = "Floor", .color = {0.8f, 0.8f, 0.8f, 1.0f}}));
    }

    test::Headless h_;
    std::unique_ptr<Window> window_;
    Camera* camera_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

TEST_F(WindowTest, ThePictureIsTheWindowsSizeWithTheCameraSkyAroundTheMesh) {
    Box(Vector3(0.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    Draw();
    EXPECT_EQ(width_, 405);
    EXPECT_EQ(height_, 720);
    EXPECT_EQ(camera_->pixelWidth, 405);
    EXPECT_TRUE(IsRed(At(0.5f, 0.5f)));
    EXPECT_TRUE(IsSky(At(0.05f, 0.95f)));
}

TEST_F(WindowTest, HiddenRenderersDrawNothing) {
    auto* off = Box(Vector3(0.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    off->GetComponent<MeshRenderer>()->SetEnabled(false);
    Box(Vector3(0.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f))->SetActive(false);
    Draw();
    EXPECT_TRUE(IsSky(At(0.5f, 0.5f)));
    EXPECT_EQ(h_.rt().Get<GlRenderer>().stats().meshParts, 0);
}

TEST_F(WindowTest, APointCacheCrushesTheMeshOntoItsBase) {
    // The box stands on its object's origin, from y = -1 up to 1.
    auto* box = Box(Vector3(0.0f, -1.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f));
    auto* cache = box->AddComponent<PointCache>(DeformKind::Flatten, 0.85f);
    Draw();
    // Seen from 6 units away at 60 degrees, the front face (5 away) spans 0.33..0.67 of the picture's
    // height; crushed to 15 % it spans 0.33..0.38.
    EXPECT_TRUE(IsRed(At(0.5f, 0.6f)));
    cache->time = 1.0f;
    Draw();
    EXPECT_TRUE(IsSky(At(0.5f, 0.6f)));
    EXPECT_TRUE(IsRed(At(0.5f, 0.35f)));
}

// A closed mesh is drawn without its back faces; a mirrored one (a left shoe made from a right) still shows
// its outside: lit from above at its top, where its far side seen from within would be in shade.
TEST_F(WindowTest, AMirroredClosedMeshShowsItsOutside) {
    auto& assets = h_.rt().Get<RenderAssets>();
    auto* ball = GameObject::New("Ball");
    ball->AddComponent<MeshRenderer>(
        assets.Add(Mesh{.name = "TestBall", .parts = {{.shape = MeshShape::Sphere, .size = Vector3(3.0f)}}}),
        assets.Add(Material{.name = "Grey", .color = {0.7f, 0.7f, 0.7f, 1.0f}}));
    Draw();
    const Rgb top = At(0.5f, 0.62f), middle = At(0.5f, 0.5f);
    ball->transform->SetLocalScale(Vector3(-1.0f, 1.0f, 1.0f));
    Draw();
    const Rgb mirroredTop = At(0.5f, 0.62f);
    EXPECT_NEAR(mirroredTop.g, top.g, 3);
    EXPECT_NEAR(At(0.5f, 0.5f).g, middle.g, 3);
}

// Something above the picture still casts its shadow into it: the sun's map holds what the camera does
// not see.
TEST_F(WindowTest, AnUnseenCasterShadesTheFloor) {
    Floor(Vector3(0.0f, -2.0f, 10.0f));
    auto* caster = Box(Vector3(2.0f, 8.0f, 2.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    caster->SetActive(false);
    // The sun's map is drawn every other frame drawn; a still picture would not be drawn again.
    h_.rt().Get<GlRenderer>().alwaysDraw = true;
    Draw();
    Draw();
    const std::vector<std::uint8_t> open = pixels_;
    caster->SetActive(true);
    Draw();
    Draw();
    // Darker grey (the caster itself is out of sight).
    int darker = 0, lighter = 0;
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const int grey = pixels_[i + 1], before = open[i + 1];
        if (grey + 20 < before && std::abs(int(pixels_[i]) - grey) < 30) ++darker;
        if (grey > before + 20) ++lighter;
    }
    EXPECT_GT(darker, 300);
    EXPECT_EQ(lighter, 0);
}

// Under a still view a frame draws again only the region where something changed, over the picture kept
// from the frame before: what it shows must be what a whole draw shows, shadows and glyphs included.
TEST_F(WindowTest, AFrameDrawnOnlyWhereThingsChangedShowsWhatAWholeDrawShows) {
    Floor(Vector3(0.0f, -2.0f, 6.0f));
    auto* mover = Box(Vector3(-1.5f, 0.6f, 4.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    mover->transform->SetLocalScale(Vector3(0.4f));
    Box(Vector3(2.0f, 1.5f, 6.0f), Vector4(0.0f, 0.8f, 0.0f, 1.0f));
    GameObject* canvas = ui::NewCanvas();
    Text* count =
        ui::MakeText(canvas, "Count", ui::kTop, Vector2(0.0f, -120.0f), Vector2(300.0f, 90.0f), "1");
    count->fontSize = 60;
    count->outlineWidth = 3.0f;
    Image* dot = ui::MakeImage(canvas, "Dot", ui::kBottom, Vector2(-200.0f, 200.0f), Vector2(80.0f), "circle",
                               Vector4(1.0f, 1.0f, 0.0f, 1.0f));
    GlRenderer& renderer = h_.rt().Get<GlRenderer>();
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a mesh moved, and its shadow",
         [&] { mover->transform->SetLocalPosition(Vector3(-0.6f, 0.7f, 4.5f)); }},
        {"a mesh turned", [&] { mover->transform->SetLocalEulerAngles(Vector3(0.0f, 35.0f, 0.0f)); }},
        {"a text changed", [&] { count->text = "208"; }},
        {"an image moved", [&] { dot->rectTransform()->SetAnchoredPosition(Vector2(150.0f, 260.0f)); }},
        {"a mesh hidden", [&] { mover->SetActive(false); }},
    };
    Draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drawn whole into the kept picture (twice: the parts' boxes are taken from the second frame of a
        // still view on), then only where the change is.
        for (int i = 0; i < 2; ++i) {
            renderer.Invalidate();
            Draw();
        }
        const std::vector<std::uint8_t> before = pixels_;
        const long inPart = renderer.framesInPart();
        c.change();
        Draw();
        ASSERT_EQ(renderer.framesInPart(), inPart + 1);
        const std::vector<std::uint8_t> part = pixels_;
        // The sun's map is drawn every other whole frame: the second is drawn with it new.
        renderer.alwaysDraw = true;
        Draw();
        Draw();
        renderer.alwaysDraw = false;
        int changed = 0, wrong = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            changed += part[i] != before[i];
            wrong += std::abs(int(part[i]) - int(pixels_[i])) > 2;
        }
        EXPECT_GT(changed, 100);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(WindowTest, TheSkyFadesToTheGroundColourBelowTheHorizon) {
    h_.rt().scenes.activeScene()->settings = {
        {"look", {{"skyTop", {0.0, 0.0, 1.0}}, {"skyHorizon", {1.0, 1.0, 1.0}}, {"below", {0.0, 0.5, 0.0}}}}};
    // Looking 10 degrees down, the picture's middle column sees from 40 degrees below the horizon to 20
    // above.
    camera_->transform->SetLocalEulerAngles(Vector3(10.0f, 0.0f, 0.0f));
    Draw();
    auto atElevation = [&](float fx, float degrees) {
        const float ndc = std::tan(glm::radians(degrees + 10.0f)) / std::tan(glm::radians(30.0f));
        return At(fx, 0.5f + 0.5f * ndc);
    };
    // 8 degrees down the ray points 0.14 down: most of the way from the horizon's white to the ground's
    // green (0.78), close to where the ground's colour is reached at 0.2.
    const Rgb band = atElevation(0.5f, -8.0f);
    EXPECT_NEAR(band.r, 56, 12);
    EXPECT_NEAR(band.g, 156, 12);
    const Rgb ground = atElevation(0.5f, -30.0f);
    EXPECT_NEAR(ground.r, 0, 2);
    EXPECT_NEAR(ground.g, 128, 2);
    const Rgb corner = At(0.0f, 0.0f);
    EXPECT_NEAR(corner.g, 128, 2);
    // Above the horizon, toward the top's blue.
    const Rgb up = atElevation(0.5f, 15.0f);
    EXPECT_GT(up.b, 240);
    EXPECT_LT(up.r, 200);
    EXPECT_GT(up.r, 40);
}

// A look's ground is drawn with the sky: bands of its two colours across z where the rays meet it, below
// the horizon only, and hidden where a mesh stands in front.
TEST_F(WindowTest, ALooksGroundLiesInBandsUnderTheMeshes) {
    h_.rt().scenes.activeScene()->settings = {
        {"look",
         {{"skyTop", {0.0, 0.0, 1.0}},
          {"skyHorizon", {1.0, 1.0, 1.0}},
          {"below", {0.0, 0.5, 0.0}},
          {"fogRange", {500.0, 600.0}},
          {"ground", {{"height", -4.0}, {"band", {0.5, 0.0, 0.0}}, {"bandLength", 2.0}}}}}};
    Box(Vector3(0.0f), Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    camera_->transform->SetLocalEulerAngles(Vector3(20.0f, 0.0f, 0.0f));
    Draw();
    // Down the picture's left edge the ground passes from band to band: both colours show, nothing else.
    int green = 0, red = 0;
    for (int i = 0; i < 40; ++i) {
        const Rgb c = At(0.02f, 0.01f + 0.01f * float(i));
        green += c.g > 110 && c.r < 20;
        red += c.r > 110 && c.g < 20;
    }
    EXPECT_GT(green, 5);
    EXPECT_GT(red, 5);
    // The box, level with the eye, 20 degrees above the middle of the picture.
    const Rgb box = At(0.5f, 0.5f + 0.5f * std::tan(glm::radians(20.0f)) / std::tan(glm::radians(30.0f)));
    EXPECT_GT(box.b, 150);
    EXPECT_LT(box.r, 60);
}

// Without multisampling the post pass smooths a slanted edge: pixels between the box's black and the sky's
// blue appear along it, and none without the pass. (It goes by brightness: red on this sky would not do.)
TEST_F(WindowTest, ThePostPassSmoothsEdgesWhereThereAreNoSamples) {
    auto& options = h_.rt().Get<GlRenderer>().options();
    options.samples = 0;
    GameObject* box = Box(Vector3(0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    box->transform->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 20.0f));
    auto between = [&] {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
                n += p[0] < 40 && p[2] > 60 && p[2] < 180;
            }
        return n;
    };
    for (bool post : {false, true}) {
        // The renderer takes its options when the window opens.
        window_.reset();
        options.postAntialias = post;
        std::string error;
        window_ = Window::Open(h_.rt(), WindowOptions{.width = 405, .height = 720}, error);
        if (!window_) GTEST_SKIP() << "no window here: " << error;
        Draw();
        if (post)
            EXPECT_GT(between(), 100);
        else
            EXPECT_EQ(between(), 0);
    }
}

TEST_F(WindowTest, SpritesTakeTheirShapeAndParticlesShow) {
    auto& assets = h_.rt().Get<RenderAssets>();
    auto* obj = GameObject::New("Emoji");
    obj->AddComponent<SpriteRenderer>(assets.Add(Sprite{.name = "Dot",
                                                        .color = {0.0f, 1.0f, 0.0f, 1.0f},
                                                        .shape = SpriteShape::Circle,
                                                        .size = Vector2(3.0f)}));
    auto* sparks = GameObject::New("Sparks");
    sparks->transform->SetLocalPosition(Vector3(0.0f, 2.5f, 0.0f));
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->burst = ParticleBurst{
        .count = 40, .color = {1.0f, 1.0f, 0.0f, 1.0f}, .speed = 0.5f, .lifetime = 5.0f, .size = 0.4f};
    ps->gravityModifier = 0.0f;
    ps->Play();
    Draw();
    const Rgb centre = At(0.5f, 0.5f);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r, 40);
    // The circle leaves the corners of its square to the sky.
    const float corner = 1.4f / (6.0f * std::tan(glm::radians(30.0f))) * 0.5f;
    EXPECT_TRUE(IsSky(At(0.5f + corner * 720.0f / 405.0f, 0.5f + corner)));
    int yellow = 0;
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        if (pixels_[i] > 150 && pixels_[i + 1] > 150 && pixels_[i + 2] < 100) ++yellow;
    EXPECT_GT(yellow, 50);
}

TEST_F(WindowTest, TheCanvasDrawsOverTheSceneWithFillsAndText) {
    Box(Vector3(0.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    auto* canvas = ui::NewCanvas();
    // The lower half of the canvas, half filled from the left.
    auto* bar = ui::MakeImage(canvas, "Bar", ui::kBottomStretch, Vector2(0.0f), Vector2(0.0f, 640.0f), "",
                              Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.5f);
    auto* label = ui::MakeText(canvas, "Level", ui::kTop, Vector2(0.0f, -100.0f), Vector2(600.0f, 200.0f),
                               "第 7 关", 96, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_NE(label, nullptr);
    Draw();
    const Rgb left = At(0.25f, 0.25f), right = At(0.75f, 0.25f);
    EXPECT_GT(left.g, 200);
    EXPECT_LT(left.r, 40);
    EXPECT_TRUE(IsSky(right));
    EXPECT_TRUE(IsRed(At(0.5f, 0.52f)));
    // The label's glyphs: white pixels in its band at the top, none elsewhere above the bar.
    int white = 0, strayWhite = 0;
    for (int y = 0; y < height_ / 2; ++y)
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
            if (p[0] < 230 || p[1] < 230 || p[2] < 230) continue;
            // The label's rect is 980..1180 up the canvas; its glyphs lie inside it.
            const bool inBand = y > height_ * 90 / 1280 && y < height_ * 310 / 1280;
            (inBand ? white : strayWhite)++;
        }
    EXPECT_GT(white, 300);
    EXPECT_EQ(strayWhite, 0);
    EXPECT_EQ(h_.rt().Get<GlRenderer>().stats().texts, 1);
}

// Under a plain opaque image over the whole picture (a loading screen) the scene is not drawn; anything
// that lets a pixel of it through draws it, and it shows again the frame the cover goes.
TEST_F(WindowTest, AnOpaqueCoverOverThePictureSkipsTheSceneUnderIt) {
    Box(Vector3(0.0f), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    const Vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case {
        const char* what;
        std::string sprite;
        Vector4 color;
        Vector2 size;
        bool filled;
        bool hides;
    } cases[] = {
        {"plain opaque", "", blue, Vector2(0.0f), false, true},
        {"translucent", "", Vector4(0.0f, 0.0f, 1.0f, 0.99f), Vector2(0.0f), false, false},
        {"rounded corners", "btn_round", blue, Vector2(0.0f), false, false},
        {"short of the top and bottom", "", blue, Vector2(0.0f, -20.0f), false, false},
        {"a fill", "", blue, Vector2(0.0f), true, false},
    };
    GlRenderer& renderer = h_.rt().Get<GlRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* canvas = ui::NewCanvas();
        Image* cover = ui::MakeImage(canvas, "Cover", ui::kStretch, Vector2(0.0f), c.size, c.sprite, c.color);
        if (c.filled) {
            cover->type = Image::Type::Filled;
            cover->SetFillAmount(1.0f);
        }
        Draw();
        EXPECT_EQ(renderer.stats().meshParts == 0, c.hides);
        if (c.hides) {
            const Rgb middle = At(0.5f, 0.5f);
            EXPECT_TRUE(middle.b > 240 && middle.r < 10 && middle.g < 10);
        }
        canvas->SetActive(false);
        Destroy(canvas);
        Draw();
        EXPECT_GT(renderer.stats().meshParts, 0);
        EXPECT_TRUE(IsRed(At(0.5f, 0.5f)));
    }
}

// The window's events reach the game as a player's: the mouse and a finger as the one touch, in canvas
// units, and Escape as the back key.
SDL_Event Button(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

TEST_F(WindowTest, MouseFingerAndEscapeReachTheInputLayer) {
    Input& input = h_.rt().Get<Input>();
    auto frame = [&](SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window_->PollEvents();
        h_.Step(1);
    };
    frame(Button(SDL_MOUSEBUTTONDOWN, 0, 101, 540));
    ASSERT_NE(input.currentGesture(), nullptr);
    EXPECT_EQ(input.currentGesture()->type, GestureType::TouchBegan);
    // 405 x 720 points show the 720 x 1280 canvas at 0.5625 a unit, y up.
    EXPECT_NEAR(input.pointerPosition().x, 101.0f / 0.5625f, 0.5f);
    EXPECT_NEAR(input.pointerPosition().y, (720.0f - 540.0f) / 0.5625f, 0.5f);

    frame(Motion(201, 540));
    ASSERT_NE(input.currentGesture(), nullptr);
    EXPECT_EQ(input.currentGesture()->type, GestureType::Drag);
    EXPECT_NEAR(input.currentGesture()->swipe.x, 100.0f / 0.5625f, 0.5f);

    // SDL's mouse copy of a touch is not a second pointer.
    frame(Button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 5, 5));
    EXPECT_TRUE(input.pointerHeld());
    frame(Button(SDL_MOUSEBUTTONUP, 0, 201, 540));
    EXPECT_FALSE(input.pointerHeld());

    frame(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    ASSERT_NE(input.currentGesture(), nullptr);
    EXPECT_EQ(input.currentGesture()->type, GestureType::TouchBegan);
    EXPECT_NEAR(input.pointerPosition().x, 360.0f, 0.5f);
    EXPECT_NEAR(input.pointerPosition().y, 960.0f, 0.5f);
    frame(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    EXPECT_FALSE(input.pointerHeld());

    frame(KeyDown(SDLK_ESCAPE));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
}

}  // namespace
