// Every level's track drawn from straight above in a real window: the pieces meet without a gap, so no
// point on the track shows the background. The background is turned a colour nothing else uses, and
// the track's rectangle is taken from the level file itself. Without a display the window opens on SDL's
// offscreen driver; where no window can open at all the test is skipped.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/camera.h"
#include "engine/core/scene.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "gameplay/camera_controller.h"
#include "tests/scenarios/scenario.h"

// Mesa's drivers keep allocations past exit that LeakSanitizer reports inside unloaded modules, where no
// suppression can name them.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace stompwalk::test {
namespace {

using engine::Vector3;

// One stretch of track as the level file places it: from z0 to z1, rising from y0 to y1.
struct Piece {
    float z0, z1, y0, y1, x, width;
};

std::vector<Piece> TrackOf(int level) {
    const auto file =
        engine::test::Headless::AssetsRoot() / "Scenes" / ("Level" + std::to_string(level) + ".json");
    const nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
    std::vector<Piece> pieces;
    for (const auto& p : scene["objects"]) {
        const std::string t = p.value("template", "");
        if (t != "Track/Ground" && t != "Track/Slope" && t != "Track/Pitfall") continue;
        const auto& pos = p["position"];
        const auto& f = p.value("fields", nlohmann::json::object());
        const float z = pos[2].get<float>(), y = pos[1].get<float>();
        const float length = f.value("length", 12.0f),
                    rise = t == "Track/Slope" ? f.value("rise", 0.0f) : 0.0f;
        pieces.push_back({z, z + length, y, y + rise, pos[0].get<float>(), f.value("width", 10.0f)});
    }
    return pieces;
}

// The track's top at z (the highest piece there) and its narrowest half-width about its centre line.
bool TrackAt(const std::vector<Piece>& pieces, float z, float& y, float& x, float& half) {
    bool found = false;
    for (const Piece& p : pieces) {
        if (z < p.z0 || z > p.z1) continue;
        const float top = p.y0 + (p.y1 - p.y0) * (z - p.z0) / std::max(p.z1 - p.z0, 1e-3f);
        if (!found || top > y) y = top;
        half = found ? std::min(half, p.width * 0.5f) : p.width * 0.5f;
        x = p.x;
        found = true;
    }
    return found;
}

class TrackFromAbove : public ::testing::TestWithParam<int> {};

TEST_P(TrackFromAbove, NoPointOfTheTrackShowsTheBackground) {
    const int level = GetParam();
    const std::vector<Piece> pieces = TrackOf(level);
    ASSERT_FALSE(pieces.empty());
    float start = pieces[0].z0, end = pieces[0].z1;
    for (const Piece& p : pieces) {
        start = std::min(start, p.z0);
        end = std::max(end, p.z1);
    }

    Scenario game(level);
    ASSERT_TRUE(game.WaitForLevelStart());
    engine::Runtime& rt = game.rt();
    // A background of pure magenta, and no fog to tint the track towards it.
    nlohmann::json& look = rt.scenes.activeScene()->settings["look"];
    for (const char* key : {"skyTop", "skyHorizon", "fog", "below"})
        look[key] = {1.0, 0.0, 1.0};
    look["fogRange"] = {5000.0, 6000.0};
    for (auto* follow : engine::GameObject::FindObjectsOfType<CameraController>())
        follow->SetEnabled(false);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = engine::Window::Open(rt, engine::WindowOptions{.width = 405, .height = 720}, error);
    if (!window) GTEST_SKIP() << "no window here: " << error;
    engine::Camera* cam = engine::Camera::main(rt);
    ASSERT_NE(cam, nullptr);
    auto& renderer = rt.Get<engine::GlRenderer>();
    renderer.alwaysDraw = true;

    // Looking straight down, the picture's up along the track: each picture covers about 23 units of it.
    constexpr float kHeight = 20.0f, kSpan = 20.0f, kInset = 0.4f;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0, checked = 0;
    for (float centre = start + kSpan * 0.5f; centre - kSpan * 0.5f < end; centre += kSpan) {
        cam->fieldOfView = 60.0f;
        cam->transform->SetLocalPosition(Vector3(pieces[0].x, kHeight + 3.0f, centre));
        cam->transform->LookAt(Vector3(pieces[0].x, 0.0f, centre), Vector3(0.0f, 0.0f, 1.0f));
        window->PollEvents();
        game.Step(1);
        ASSERT_TRUE(renderer.ReadPixels(rgba, width, height));
        const float from = std::max(start + kInset, centre - kSpan * 0.5f);
        const float to = std::min(end - kInset, centre + kSpan * 0.5f);
        for (float z = from; z < to; z += 0.2f) {
            float y = 0.0f, x = 0.0f, half = 0.0f;
            if (!TrackAt(pieces, z, y, x, half)) {
                ADD_FAILURE() << "level " << level << ": no piece covers z " << z;
                continue;
            }
            for (float dx = -half + kInset; dx <= half - kInset; dx += 0.2f) {
                const Vector3 s = cam->WorldToScreenPoint(Vector3(x + dx, y, z));
                const int px = int(s.x), py = height - 1 - int(s.y);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const std::uint8_t* c = &rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
                ++checked;
                if (c[0] > 235 && c[1] < 20 && c[2] > 235) {
                    ADD_FAILURE() << "level " << level << ": background at x " << x + dx << ", z " << z;
                    return;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackFromAbove, ::testing::Range(1, 21));

}  // namespace
}  // namespace stompwalk::test
