// stompwalk-icon OUT.png [SIZE]: the desktop icon, drawn by the game's own renderer. The game boots into
// its first level as a player's would, with a rubber duck where the first can stands; the bot walks, and
// the frame in which the right shoe comes down on the duck is drawn from the duck's side with nothing else
// of the walker or the level but the track, at three times the size, then averaged down onto a rounded
// plate with a transparent margin. Needs a display (xvfb-run is enough).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"
#include "gameplay/camera_controller.h"
#include "gameplay/player_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Drawn at this many times the icon's size, then averaged down: smooth edges at any size.
constexpr int kSupersample = 3;
// The sole's height above the track in the first frame of its way down that is kept: it touches the duck.
constexpr float kStompHeight = 4.0f;
const char* kRightShoe = "Rig/Hips/RightUpLeg/RightLeg/RightFoot/RightShoe";

int Fail(const std::string& why) {
    std::fprintf(stderr, "stompwalk-icon: %s\n", why.c_str());
    return 1;
}

// Hides what `obj` draws, its world-space canvases too, and leaves it in play.
void HideRenderers(engine::GameObject* obj) {
    for (engine::Renderer* r : obj->GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(false);
    for (engine::Canvas* c : obj->GetComponentsInChildren<engine::Canvas>(true))
        c->SetEnabled(false);
}

// The picture averaged down by `factor` and cut to a rounded square: a margin of 1/16 of the side, corners
// of 1/6, a soft edge a pixel wide and a thin dark rim, so that the plate reads on light and dark panels.
std::vector<std::uint8_t> Plate(const std::vector<std::uint8_t>& big, int size, int factor) {
    std::vector<std::uint8_t> out(std::size_t(size) * std::size_t(size) * 4);
    const float margin = float(size) / 16.0f, radius = float(size) / 6.0f,
                rim = std::max(1.0f, size / 128.0f);
    const float half = float(size) / 2.0f - margin;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float rgb[3] = {0, 0, 0};
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const std::size_t i = (std::size_t(y * factor + sy) * std::size_t(size * factor) +
                                           std::size_t(x * factor + sx)) *
                                          4;
                    for (int k = 0; k < 3; ++k)
                        rgb[k] += big[i + std::size_t(k)];
                }
            // Signed distance to the rounded square's edge, negative inside.
            const float px = std::abs(float(x) + 0.5f - float(size) / 2.0f) - (half - radius);
            const float py = std::abs(float(y) + 0.5f - float(size) / 2.0f) - (half - radius);
            const float outside =
                std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f);
            const float d = outside - radius;
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float dark = std::clamp(d + rim + 0.5f, 0.0f, 1.0f) * 0.55f;
            std::uint8_t* o = out.data() + (std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4;
            for (int k = 0; k < 3; ++k)
                o[k] = std::uint8_t(std::lround(rgb[k] / float(factor * factor) * (1.0f - dark)));
            o[3] = std::uint8_t(std::lround(alpha * 255.0f));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stompwalk-icon OUT.png [SIZE]\n");
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 512) {
        std::fprintf(stderr, "stompwalk-icon: SIZE is 16 to 512 pixels\n");
        return 2;
    }
    // A fresh player in a folder of its own: the icon shows the shoes a new player starts with.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "stompwalk-icon-data";
    std::filesystem::remove_all(data);
    engine::Runtime rt(
        {.assetsRoot = engine::Files::FindAssetsRoot("", argv[0]), .dataDir = data, .headless = false});
    rt.log.muted = true;
    stompwalk::RegisterGame(rt);
    if (!rt.Boot()) return Fail("the game does not boot");
    std::string error;
    const int drawn = size * kSupersample;
    auto window = engine::Window::Open(
        rt, {.title = "stompwalk icon", .width = drawn, .height = drawn, .resizable = false}, error);
    if (!window) return Fail(error);
    if (window->drawableSize() != engine::Vector2(float(drawn)))
        return Fail("the display is too small for the picture");
    rt.Get<engine::GlRenderer>().alwaysDraw = true;
    auto walker = [] {
        engine::GameObject* obj = engine::GameObject::Find(stompwalk::PlayerController::kName);
        return obj ? obj->GetComponent<stompwalk::PlayerController>() : nullptr;
    };
    for (int i = 0; i < 1200 && !(walker() && walker()->CanInput); ++i)
        rt.Frame(kFrame);
    engine::GameObject* can = engine::GameObject::Find("Can");
    engine::Transform* shoe = walker() ? walker()->transform->Find(kRightShoe) : nullptr;
    engine::Camera* camera = engine::Camera::main(rt);
    if (!can || !shoe || !camera)
        return Fail("the first level did not start with its can, the shoes and a camera");

    // The duck stands where the can stood, in the right shoe's path; of the level only the track shows.
    engine::GameObject* duck = rt.templates.Instantiate("Items/Duck", nullptr);
    if (!duck) return Fail("no duck");
    duck->transform->SetPosition(can->transform->position());
    can->SetActive(false);
    for (const auto& root : rt.scenes.activeScene()->roots())
        if (root->name != "Ground" && root.get() != duck) HideRenderers(root.get());
    for (const char* canvas : {"UICanvas", "TavrinCanvas"})
        if (engine::GameObject* c = engine::GameObject::Find(canvas)) c->SetActive(false);
    // Of the walker only the right shoe and its strap.
    for (engine::Renderer* r : walker()->gameObject->GetComponentsInChildren<engine::Renderer>(true))
        if (!r->transform->IsChildOf(shoe)) r->SetEnabled(false);
    if (auto* follow = camera->gameObject->GetComponent<stompwalk::CameraController>())
        follow->SetEnabled(false);

    rt.Get<stompwalk::Autoplay>().enabled = true;
    const engine::Vector3 at = duck->transform->position();
    bool lifted = false;
    for (int i = 0; i < 1200; ++i) {
        // Beside the duck and a little in front, looking at the point between the coming sole and the duck.
        camera->transform->SetPosition(at + engine::Vector3(10.0f, 3.0f, -6.0f));
        camera->transform->LookAt(at + engine::Vector3(0.0f, 2.8f, -1.0f));
        camera->fieldOfView = 44.0f;
        rt.Frame(kFrame);
        const engine::Vector3 sole = shoe->position();
        lifted = lifted || sole.y > kStompHeight + 1.0f;
        if (lifted && std::abs(sole.z - at.z) < 2.0f && sole.y < kStompHeight) break;
    }
    if (!lifted) return Fail("the shoe never came down on the duck");
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!rt.Get<engine::GlRenderer>().ReadPixels(rgba, w, h) || w != drawn || h != drawn)
        return Fail("the picture cannot be read back");
    if (!engine::WritePng(argv[1], size, size, Plate(rgba, size, kSupersample), error, true))
        return Fail(error);
    std::filesystem::remove_all(data);
    return 0;
}
