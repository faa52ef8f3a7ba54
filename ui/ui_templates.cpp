/*
 * Builds the object trees for the canvas, the two loading covers and the frame-rate label, and
 * registers these builders with the runtime beside those of the other panels. A panel builder here
 * creates a root, hangs named widgets under it, adds the panel's component last and passes
 * ownership out through a unique_ptr. Registration only hands over the functions; it calls none of
 * them.
 */
#include "ui/ui_templates.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "ui/developer_panels.h"
#include "ui/fps_panel.h"
#include "ui/gift_box_panel.h"
#include "ui/key_panel_controller.h"
#include "ui/loading_panel.h"
#include "ui/loading_panel1.h"
#include "ui/loss_panel.h"
#include "ui/main_panel.h"
#include "ui/new_item_panel.h"
#include "ui/new_skin_panel.h"
#include "ui/progress_panel.h"
#include "ui/setting_panel.h"
#include "ui/top_bar_panel.h"
#include "ui/ui_root.h"
#include "ui/win_panel.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;
using engine::Vector4;

namespace {

const Vector4 kSky{0.55f, 0.78f, 0.98f, 1.0f};
const Vector4 kBarBack{1.0f, 1.0f, 1.0f, 0.6f};
const Vector4 kBarFill{1.0f, 0.72f, 0.15f, 1.0f};

std::unique_ptr<GameObject> BuildCanvas(const nlohmann::json& fields) {
    auto canvas = ui::CreateCanvas("UICanvas");
    auto* root = canvas->AddComponent<UIRoot>();
    // UIRoot::Awake reads this flag, so it has to be set before the component wakes. A missing key
    // means false, while a value that is not a boolean makes nlohmann throw.
    root->IsShowFPS = fields.value("IsShowFPS", false);
    return canvas;
}

// A sky-blue cover with the game's name and the bar "sliderLoading" near the bottom.
std::unique_ptr<GameObject> BuildLoadingPanel(const nlohmann::json&) {
    auto panel = ui::CreateRect("Loading", ui::kStretch);
    ui::AddImage(panel.get(), "", kSky);
    ui::MakeText(panel.get(), "title", ui::kCenter, {0, 200}, {600, 160}, "stompwalk", 96, ui::kWhite);
    engine::Slider* bar =
        ui::MakeSlider(panel.get(), "sliderLoading", ui::kBottom, {0, 220}, {560, 36}, false);
    // The bar only displays progress, so the player must not be able to drag it.
    bar->interactable = false;
    // Both parts are looked up by child path; a part that is not found keeps the colour MakeSlider
    // gave it.
    if (auto* t = bar->transform->Find("Background"))
        t->gameObject->GetComponent<engine::Image>()->color = kBarBack;
    if (auto* t = bar->transform->Find("Fill Area/Fill"))
        t->gameObject->GetComponent<engine::Image>()->color = kBarFill;
    // Added after the title and the bar, so both exist by the time the component wakes.
    panel->AddComponent<LoadingPanel>();
    return panel;
}

// The cover "bg": full screen, transparent until a transition fades it in.
std::unique_ptr<GameObject> BuildLoadingPanel1(const nlohmann::json&) {
    auto panel = ui::CreateRect("Loading1", ui::kStretch);
    ui::MakeImage(panel.get(), "bg", ui::kStretch, Vector2(0.0f), Vector2(0.0f), "", Vector4(0, 0, 0, 0));
    panel->AddComponent<LoadingPanel1>();
    return panel;
}

// A small dark label in the top left corner.
std::unique_ptr<GameObject> BuildFPSPanel(const nlohmann::json&) {
    auto panel = ui::CreateRect("FPS", ui::kTopLeft, {16, -150}, {180, 48});
    // The dark backing lets taps through to whatever lies under the label.
    ui::AddImage(panel.get(), "", Vector4(0, 0, 0, 0.4f))->raycastTarget = false;
    ui::MakeText(panel.get(), "txtFPS", ui::kStretch, Vector2(0.0f), Vector2(0.0f), "FPS:0", 28, ui::kWhite);
    panel->AddComponent<FPSPanel>();
    return panel;
}

}  // namespace

// The path strings are the lookup keys and are independent of the built objects' names:
// "UIPanel/LoadingPanel" builds an object called "Loading". A path changed here must also change
// wherever the template is asked for.
void RegisterUiTemplates(engine::Runtime& rt) {
    rt.templates.Register("UIPanel/FPSPanel", BuildFPSPanel);
    rt.templates.Register("UI/UICanvas", BuildCanvas);
    rt.templates.Register("UIPanel/LoadingPanel", BuildLoadingPanel);
    rt.templates.Register("UIPanel/LoadingPanel1", BuildLoadingPanel1);
    rt.templates.Register("UIPanel/MainPanel", BuildMainPanel);
    rt.templates.Register("UIPanel/ProgressPanel", BuildProgressPanel);
    rt.templates.Register("UIPanel/TopBarPanel", BuildTopBarPanel);
    rt.templates.Register("UIPanel/WinPanel", BuildWinPanel);
    rt.templates.Register("UIPanel/LossPanel", BuildLossPanel);
    rt.templates.Register("UIPanel/NewSkinPanel", BuildNewSkinPanel);
    rt.templates.Register("UIPanel/GiftBoxPanel", BuildGiftBoxPanel);
    rt.templates.Register("UIPanel/NewItemPanel", BuildNewItemPanel);
    rt.templates.Register("UI/KeyCanvas", BuildKeyCanvas);
    rt.templates.Register("UIPanel/SettingPanel", BuildSettingPanel);
    rt.templates.Register("UIPanel/InputTipsPanel", BuildInputTipsPanel);
    rt.templates.Register("Dev/DeveloperPanels", BuildDeveloperPanels);
}

}  // namespace stompwalk
