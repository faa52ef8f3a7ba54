/*
 * Builds the ad services' object trees in code and registers each under a template name. A builder
 * returns a detached root that owns its children, and takes the JSON fields given for the
 * template, which the purely visual ones ignore. RegisterServices has to run before the first
 * scene: the hook it adds then instantiates "Tavrin/TavrinManager", whose builder creates the SDK
 * facade, its canvas, the toast and the placeholders and hands the facade handles to them.
 * PublisherCanvas later finds that canvas again by the name shared through kCanvasName, or creates
 * a stand-alone one when there is no facade.
 */
#include "services/tavrin_manager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/language_manager.h"
#include "core/text_ids.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "services/exit_dialog.h"
#include "services/reward_video_overlay.h"
#include "services/sdk.h"
#include "services/sdk_manager.h"
#include "services/tn_popup.h"

namespace stompwalk {
namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;
using engine::Vector4;
using nlohmann::json;

// Both the builder of the facade's canvas and the lookups in PublisherCanvas use this name; if the
// two differed, a second canvas would be created beside the facade's.
constexpr const char* kCanvasName = "TavrinCanvas";
// In front of the game's canvas and its panels.
constexpr int kCanvasOrder = 1000;
constexpr Vector4 kWhiteText{1.0f, 1.0f, 1.0f, 1.0f};

std::unique_ptr<GameObject> BuildTips(const json&) {
    auto tips = ui::CreateRect("Tips", ui::kCenter, Vector2(0.0f, -360.0f), Vector2(560.0f, 110.0f));
    // The toast only informs; taps go through it.
    ui::AddImage(tips.get(), "", Vector4(0.0f, 0.0f, 0.0f, 0.72f))->raycastTarget = false;
    // The names "Tips" and "Text" are a contract with SDK::TipsPath ("Tips/Text"), through which
    // the message is set. The negative size is a margin against the stretched parent: 560 by 110
    // leaves 536 by 98 for the text.
    ui::MakeText(tips.get(), "Text", ui::kStretch, Vector2(0.0f), Vector2(-24.0f, -12.0f), "", 28,
                 kWhiteText);
    return tips;
}

std::unique_ptr<GameObject> BuildRewardVideo(const json&) {
    auto root = ui::CreateRect("RewardVideo", ui::kStretch);
    // Opaque enough to read as a video, and a raycast target so that the game behind takes no taps.
    ui::AddImage(root.get(), "", Vector4(0.06f, 0.06f, 0.09f, 0.94f));
    ui::MakeText(root.get(), "Title", ui::kTop, Vector2(0.0f, -220.0f), Vector2(640.0f, 80.0f), "AD", 48,
                 kWhiteText);
    ui::MakeText(root.get(), "Time", ui::kCenter, Vector2(0.0f), Vector2(320.0f, 180.0f), "", 120,
                 kWhiteText);
    ui::MakeButton(root.get(), "Close", ui::kTopRight, Vector2(-30.0f, -30.0f), Vector2(90.0f, 90.0f), "×");
    // The component goes on last, as in the other dialog builders, so the named children already
    // exist when it is attached.
    root->AddComponent<RewardVideoOverlay>();
    return root;
}

// The quit question, drawn as the game's own cards are: a white rounded card with its title in ink and two
// big rounded buttons over the dimmer, in the language the game shows.
std::unique_ptr<GameObject> BuildExitDialog(const json&) {
    constexpr Vector4 kDim{0.05f, 0.07f, 0.15f, 0.72f};
    constexpr Vector4 kInk{0.18f, 0.2f, 0.3f, 1.0f};
    // The game's rounded shape; the name alone draws it rounded where the game has not registered it.
    constexpr const char* kRounded = "UIRounded";
    auto root = ui::CreateRect("ExitDialog", ui::kStretch);
    // A raycast target, so that the game behind takes no taps while it asks.
    ui::AddImage(root.get(), "", kDim);
    engine::Image* card = ui::MakeImage(root.get(), "Card", ui::kCenter, Vector2(0.0f),
                                        Vector2(560.0f, 340.0f), kRounded, Vector4(1.0f));
    ui::MakeText(card->gameObject, "Title", ui::kTop, Vector2(0.0f, -40.0f), Vector2(500.0f, 110.0f),
                 LanguageText(TextID::QuitQuestion, "Quit the game?"), 48, kInk);
    // `name` serves twice: as the object's name under "Card" and as the text handed to
    // LanguageText beside the id, the way "Quit the game?" is for the title.
    const auto button = [&](const char* name, int text, float x, Vector4 color) {
        engine::Button* b = ui::MakeButton(card->gameObject, name, ui::kBottom, Vector2(x, 40.0f),
                                           Vector2(220.0f, 100.0f), LanguageText(text, name), kRounded);
        b->gameObject->GetComponent<engine::Image>()->color = color;
        // MakeButton returns the button and not its label, so the label is looked up by name;
        // without a "Text" child the recolouring is skipped.
        if (engine::Transform* t = b->transform->Find("Text")) {
            auto* label = t->gameObject->GetComponent<engine::Text>();
            label->color = kWhiteText;
            label->fontSize = 44;
        }
    };
    // With a width of 220, centres at -125 and 125 leave a gap of 30 between the buttons: one ends
    // at -15, the other begins at 15. Both stay inside the card's half width of 280.
    button("Yes", TextID::QuitYes, -125.0f, Vector4(0.95f, 0.22f, 0.25f, 1.0f));
    button("No", TextID::QuitNo, 125.0f, Vector4(0.3f, 0.82f, 0.35f, 1.0f));
    root->AddComponent<ExitDialog>();
    return root;
}

std::unique_ptr<GameObject> BuildPopup(const json&) {
    auto root = ui::CreateRect("TNPopup", ui::kStretch);
    ui::AddImage(root.get(), "", Vector4(0.0f, 0.0f, 0.0f, 0.6f));
    GameObject* panel =
        ui::MakeRect(root.get(), "Panel", ui::kCenter, Vector2(0.0f), Vector2(560.0f, 360.0f));
    ui::AddImage(panel);
    // The margins leave 512 by 220 of the 560 by 360 panel, and the shift of 50 upwards keeps the
    // message above the OK button.
    ui::MakeText(panel, "Text", ui::kStretch, Vector2(0.0f, 50.0f), Vector2(-48.0f, -140.0f), "", 30);
    ui::MakeButton(panel, "OK", ui::kBottom, Vector2(0.0f, 30.0f), Vector2(220.0f, 84.0f), "OK");
    root->AddComponent<TNPopup>();
    return root;
}

// A debug placeholder: a labelled rectangle, hidden until debug mode shows it.
GameObject* MakePlaceholder(GameObject* canvas, const char* name, ui::Anchors anchors, Vector2 pos,
                            Vector2 size, const char* label, bool blocks) {
    engine::Image* image =
        ui::MakeImage(canvas, name, anchors, pos, size, "", Vector4(0.55f, 0.55f, 0.6f, 0.9f));
    // `blocks` decides whether taps stop here. The banner and the native ad let them through to
    // the game; the interstitial catches them, which its tap-to-hide button depends on.
    image->raycastTarget = blocks;
    ui::MakeText(image->gameObject, "Text", ui::kStretch, Vector2(0.0f), Vector2(0.0f), label, 36,
                 kWhiteText);
    image->gameObject->SetActive(false);
    return image->gameObject;
}

// Overwrites `out` only when the key holds a JSON integer, so a missing key, a string or 1.0 keeps
// the member's default. The number is cast as it stands: "video": 0 gives Video_::fail.
template <class E>
void ReadEnum(const json& fields, const char* key, E& out) {
    if (auto it = fields.find(key); it != fields.end() && it->is_number_integer())
        out = static_cast<E>(it->get<int>());
}

std::unique_ptr<GameObject> BuildTavrinManager(engine::Runtime& rt, const json& fields) {
    auto root = GameObject::Create("TavrinManager");
    SDK* sdk = root->AddComponent<SDK>();
    if (auto it = fields.find("isAd"); it != fields.end() && it->is_boolean()) sdk->isAd = it->get<bool>();
    ReadEnum(fields, "video", sdk->video);
    ReadEnum(fields, "_honor", sdk->_honor);

    auto canvasObj = ui::CreateCanvas(kCanvasName);
    canvasObj->GetComponent<engine::Canvas>()->sortingOrder = kCanvasOrder;
    // The root takes ownership of the canvas here; the raw pointer stays usable because the root
    // lives at least until it is returned.
    GameObject* canvas = root->AddChild(std::move(canvasObj));

    // The toast comes from the template registry, so "UI/Tips" must be registered by the time this
    // builder runs; RegisterServices does both together.
    sdk->tips = canvas->AddChild(rt.templates.Build("UI/Tips", json::object()));
    sdk->banner_ = MakePlaceholder(canvas, "banner_", ui::kBottomStretch, Vector2(0.0f),
                                   Vector2(0.0f, 110.0f), "Banner", false);
    sdk->native_ = MakePlaceholder(canvas, "native_", ui::kCenter, Vector2(0.0f, -120.0f),
                                   Vector2(600.0f, 460.0f), "Native ad", false);
    GameObject* inter =
        MakePlaceholder(canvas, "inter_", ui::kStretch, Vector2(0.0f), Vector2(0.0f), "Interstitial", true);
    // A full-screen placeholder would block the game for good; a tap puts it away.
    engine::Handle<GameObject> interHandle(inter);
    // The listener captures a handle and not the pointer, so a click after the object's
    // destruction finds null and does nothing.
    ui::AddButton(inter)->onClick.AddListener([interHandle] {
        if (GameObject* o = interHandle.get()) o->SetActive(false);
    });
    sdk->inter_ = inter;
    return root;
}

std::unique_ptr<GameObject> BuildSDKManager(const json& fields) {
    auto obj = GameObject::Create(SDKManager::kTypeName);
    SDKManager* manager = obj->AddComponent<SDKManager>();
    // Copies a field only if it is a JSON string; otherwise the manager keeps its empty default.
    auto text = [&](const char* key, std::string& out) {
        if (auto it = fields.find(key); it != fields.end() && it->is_string()) out = it->get<std::string>();
    };
    text("gameKey", manager->gameKey);
    text("secretKey", manager->secretKey);
    text("channelKey", manager->channelKey);
    return obj;
}

}  // namespace

void RegisterServices(engine::Runtime& rt) {
    // A second bootstrap would make a second facade, which replaces the first.
    struct Registered {};
    // The marker is stored in the runtime, keyed by this local type, so the guard works per run: a
    // second Runtime still gets its own registration.
    if (rt.Find<Registered>()) return;
    rt.Get<Registered>();
    rt.templates.Register("UI/Tips", BuildTips);
    rt.templates.Register(RewardVideoOverlay::kTemplate, BuildRewardVideo);
    rt.templates.Register(TNPopup::kTemplate, BuildPopup);
    rt.templates.Register(ExitDialog::kTemplate, BuildExitDialog);
    // This builder needs the runtime itself to build the nested toast. Capturing it by reference
    // fits, because the registry holding the lambda is a member of that same runtime.
    rt.templates.Register("Tavrin/TavrinManager",
                          [&rt](const json& fields) { return BuildTavrinManager(rt, fields); });
    rt.templates.Register("Managers/SDKManager", BuildSDKManager);
    rt.AddBeforeFirstSceneHook([](engine::Runtime& run) {
        GameObject* manager = run.templates.Instantiate("Tavrin/TavrinManager");
        // If the template yields nothing, the run goes on without a facade, and the frame rate is
        // left untouched as well.
        if (!manager) return;
        manager->name = "TavrinManager";
        engine::DontDestroyOnLoad(manager);
        run.time.targetFrameRate = 60;
    });
}

// Goes from the most specific canvas to the least. The second step also finds a canvas that an
// earlier call created in the last one, so repeated calls without a facade share one canvas
// instead of stacking new ones.
engine::Transform* PublisherCanvas() {
    if (SDK* sdk = SDK::Instance())
        if (engine::Transform* t = sdk->transform->Find(kCanvasName)) return t;
    if (GameObject* any = GameObject::Find(kCanvasName)) return any->transform;
    GameObject* canvas = ui::NewCanvas(kCanvasName);
    canvas->GetComponent<engine::Canvas>()->sortingOrder = kCanvasOrder;
    engine::DontDestroyOnLoad(canvas);
    return canvas->transform;
}

}  // namespace stompwalk
