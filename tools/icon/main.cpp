// stompwalk-icon OUT.png [SIZE]: the desktop icon, drawn by the game's own renderer. The game boots into
// its first level as a player's would; then the panels go and the camera looks down at the shoes on the
// track, and that frame is written as a square PNG. Needs a display (xvfb-run is enough).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "game/boot.h"
#include "gameplay/camera_controller.h"
#include "gameplay/player_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stompwalk-icon OUT.png [SIZE]\n");
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "stompwalk-icon: SIZE is 16 to 1024 pixels\n");
        return 2;
    }
    // A fresh player in a folder of its own: the icon shows the shoes a new player starts with.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "stompwalk-icon-data";
    std::filesystem::remove_all(data);
    engine::Runtime rt({.assetsRoot = engine::Files::FindAssetsRoot("", argv[0]), .dataDir = data, .headless = false});
    rt.log.muted = true;
    stompwalk::RegisterGame(rt);
    if (!rt.Boot()) return 1;
    std::string error;
    auto window = engine::Window::Open(rt, {.title = "stompwalk icon", .width = size, .height = size, .resizable = false}, error);
    if (!window) {
        std::fprintf(stderr, "stompwalk-icon: %s\n", error.c_str());
        return 2;
    }
    rt.Get<engine::GlRenderer>().alwaysDraw = true;
    auto walker = [] {
        engine::GameObject* obj = engine::GameObject::Find(stompwalk::PlayerController::kName);
        return obj ? obj->GetComponent<stompwalk::PlayerController>() : nullptr;
    };
    for (int i = 0; i < 1200 && !(walker() && walker()->CanInput); ++i)
        rt.Frame(kFrame);
    if (!walker()) {
        std::fprintf(stderr, "stompwalk-icon: the first level did not start\n");
        return 1;
    }
    for (const char* canvas : {"UICanvas", "TavrinCanvas"})
        if (engine::GameObject* c = engine::GameObject::Find(canvas)) c->SetActive(false);
    engine::Camera* camera = engine::Camera::main(rt);
    if (!camera) return 1;
    if (auto* follow = camera->gameObject->GetComponent<stompwalk::CameraController>()) follow->SetEnabled(false);
    // Low and to the front right of the shoes, looking back at them.
    const engine::Vector3 shoes = walker()->transform->position() + engine::Vector3(0.0f, -1.0f, 0.0f);
    camera->transform->SetPosition(shoes + engine::Vector3(5.5f, 4.0f, 7.5f));
    camera->transform->LookAt(shoes + engine::Vector3(0.0f, 1.5f, 0.0f));
    rt.Frame(kFrame);
    if (!window->SaveScreenshot(argv[1], error)) {
        std::fprintf(stderr, "stompwalk-icon: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::remove_all(data);
    return 0;
}
