#include "ui/progress_panel.h"

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/text_ids.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "services/sdk.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

std::string LevelTitle(int levelId) {
    if (levelId % 5 == 0) return LanguageText(TextID::BonusLevel, "奖金关卡");
    std::string title = LanguageText(TextID::LevelTitle, "第 {0} 关");
    if (auto at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, std::to_string(levelId));
    return title;
}

void ProgressPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void ProgressPanel::getAllComponent() {
    sliderProgress = gameObject->GetComponentAt<engine::Slider>("SliderProgress");
    txtLevelName = gameObject->GetComponentAt<engine::Text>("txtLevelName");
}

void ProgressPanel::addListener() {
    auto& bus = GameEventManager::Instance();
    bus.AddListener(EventID::UpdateGameState, EventDelegateCallBack(this, &ProgressPanel::onUpdateGameState));
    bus.AddListener(EventID::PlayerMove, EventDelegateCallBack(this, &ProgressPanel::onPlayerMove));
    bus.AddListener(EventID::UpdateLanguage, EventDelegateCallBack(this, &ProgressPanel::onUpdateLanguage));
}

void ProgressPanel::removeListener() {
    auto& bus = GameEventManager::Instance();
    bus.RemoveListener(EventID::UpdateGameState,
                       EventDelegateCallBack(this, &ProgressPanel::onUpdateGameState));
    bus.RemoveListener(EventID::PlayerMove, EventDelegateCallBack(this, &ProgressPanel::onPlayerMove));
    bus.RemoveListener(EventID::UpdateLanguage,
                       EventDelegateCallBack(this, &ProgressPanel::onUpdateLanguage));
}

void ProgressPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
    Reset();
}

void ProgressPanel::OnDestroy() {
    removeListener();
}

void ProgressPanel::Reset() {
    if (sliderProgress) sliderProgress->SetValue(0.0f);
    if (txtLevelName) txtLevelName->text = LevelTitle(GameManager::Instance().Player.CurLevelID);
}

void ProgressPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
}

void ProgressPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

void ProgressPanel::onUpdateGameState(const EventInfo& e) {
    if (SDK* sdk = SDK::Instance()) sdk->Banner("0");
    if (e.As<GameState>() == GameState::Start) Reset();
}

void ProgressPanel::onUpdateLanguage(const EventInfo&) {
    if (txtLevelName) txtLevelName->text = LevelTitle(GameManager::Instance().Player.CurLevelID);
}

void ProgressPanel::onPlayerMove(const EventInfo& e) {
    if (sliderProgress) sliderProgress->SetValue(e.As<float>());
}

// The bar and the title lie over the track without catching the pointer: the player drags across them.
std::unique_ptr<engine::GameObject> BuildProgressPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("Progress", ui::kStretch);
    // Left of the column the settings drop-down opens in.
    engine::Text* title = looks::Label(panel.get(), "txtLevelName", ui::kTop, {-40, -120}, {480, 70},
                                       "第 1 关", 52, ui::kWhite);
    title->raycastTarget = false;
    engine::Slider* bar =
        ui::MakeSlider(panel.get(), "SliderProgress", ui::kTop, {-40, -205}, {480, 34}, false);
    bar->interactable = false;
    if (engine::Transform* t = bar->transform->Find("Background")) {
        auto* back = t->gameObject->GetComponent<engine::Image>();
        back->sprite = looks::kRounded;
        back->color = {1.0f, 1.0f, 1.0f, 0.55f};
        back->raycastTarget = false;
    }
    if (engine::Transform* t = bar->transform->Find("Fill Area/Fill")) {
        auto* fill = t->gameObject->GetComponent<engine::Image>();
        fill->sprite = looks::kRounded;
        fill->color = looks::kGreen;
        fill->raycastTarget = false;
    }
    looks::Decor(panel.get(), "flag", ui::kTop, {200, -194}, {56, 56}, looks::kStar, looks::kGold);
    panel->AddComponent<ProgressPanel>();
    return panel;
}

}  // namespace stompwalk
