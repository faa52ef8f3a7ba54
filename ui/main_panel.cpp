#include "ui/main_panel.h"

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/routine/routines.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/sdk.h"
#include "services/tavrin_interface.h"
#include "ui/hand_hint.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"
#include "ui/progress_item.h"
#include "ui/progress_panel.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

constexpr int kCycleLevels = 20;
constexpr int kBlockSteps = 5;
constexpr const char* kSkinHandlerCall = "btnSkin_OnClick";
// What of the menu lies outside the card a panel opened over it covers: hidden while that panel is open.
constexpr const char* kUncovered[] = {"btnSkin", "imgHintBg", "txtHint"};

}  // namespace

// Both results count from 0. Level 7 gives k = 6 and so block 1, step 1; level 20 gives block 3,
// step 4; level 21 starts over at block 0, step 0. The added cycle is needed because % keeps the
// sign in C++: ID 0 gives -1, then 19, which is block 3, step 4.
LevelPlace PlaceOfLevel(int levelId) {
    // Levels count from 1; a stray 0 or negative ID still lands inside the cycle.
    const int k = ((levelId - 1) % kCycleLevels + kCycleLevels) % kCycleLevels;
    return {k / kBlockSteps, k % kBlockSteps};
}

void MainPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void MainPanel::getAllComponent() {
    btnSkin = gameObject->GetComponentAt<engine::Button>("btnSkin");
    imgCur = gameObject->GetComponentAt<engine::Image>("LevelTips/curLevel");
    imgNext = gameObject->GetComponentAt<engine::Image>("LevelTips/nextLevel");
    imgRedDot = gameObject->GetComponentAt<engine::Image>("btnSkin/imgRedDot");
    txtLevel = gameObject->GetComponentAt<engine::Text>("LevelTips/txtLevel");
    progressItemArray.clear();
    if (engine::Transform* row = transform->Find("LevelTips/Progress"))
        for (ProgressItem* item : row->gameObject->GetComponentsInChildren<ProgressItem>(true))
            progressItemArray.emplace_back(item);
}

// The menu is persistent: its subscription stays for the whole run.
void MainPanel::addListener() {
    GameEventManager::Instance().AddListener(EventID::UpdateRadDot,
                                             EventDelegateCallBack(this, &MainPanel::onUpdateRadDot));
    GameEventManager::Instance().AddListener(EventID::UpdateLanguage,
                                             EventDelegateCallBack(this, &MainPanel::onUpdateLanguage));
    RegisterMessage(kSkinHandlerCall, [this] { btnSkin_OnClick(); });
}

void MainPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
}

// The wardrobe covers the menu's top half only: the hint and the wardrobe button below it would show
// through, and the hint would ask for a drag that the wardrobe does not take. The top bar, in front with
// its drop-down, is no cover.
void MainPanel::Update() {
    const engine::Transform* canvas = transform->parent();
    if (!canvas) return;
    const BasePanel* top = UIManager::Instance().FindPanel(UIPanelType::TopBar);
    bool covered = false;
    for (int i = transform->GetSiblingIndex() + 1; i < canvas->childCount() && !covered; ++i) {
        const engine::GameObject* panel = canvas->GetChild(i)->gameObject;
        covered = panel->activeSelf() && !(top && panel == top->gameObject);
    }
    for (const char* path : kUncovered)
        if (engine::Transform* t = transform->Find(path)) t->gameObject->SetActive(!covered);
}

void MainPanel::OnEnter() {
    if (SDK* sdk = SDK::Instance()) sdk->Banner("0");
    gameObject->SetActive(true);
    BasePanel::OnEnter();
    updateProgress();
    onUpdateLanguage({});
    if (engine::Transform* hand = transform->Find("imgHand")) hand->gameObject->SetActive(HandHint::Wanted());
    if (imgRedDot) GameEventManager::Instance().Invoke(EventID::UpdateRadDot, ShoeUnlockAvailable());
    engine::CancelInvoke(this, kSkinHandlerCall);
    engine::Invoke(this, kSkinHandlerCall, 0.5f);
}

// Looks up the player's current step in the unlock chain and compares its price with the score. An
// unknown step is logged and counts as nothing to unlock, which leaves the dot off.
bool MainPanel::ShoeUnlockAvailable() const {
    const GameManager& gm = GameManager::Instance();
    auto step = gm.SkinUnlockDatas.find(gm.Player.ShoeUnlockLevel);
    if (step == gm.SkinUnlockDatas.end()) {
        engine::Log::Warning("the shoe unlock chain has no step " +
                             std::to_string(gm.Player.ShoeUnlockLevel));
        return false;
    }
    return UnlockAvailable(step->second, gm.Player.Score);
}

void MainPanel::btnSkin_OnClick() {
    if (!btnSkin) return;
    // Arming starts from an empty list; otherwise arming twice would open the skin bag twice for
    // one press.
    btnSkin->onClick.RemoveAllListeners();
    btnSkin->onClick.AddListener([] { UIManager::Instance().ShowPanel(UIPanelType::SkinBag, 109); });
}

void MainPanel::OnExit() {
    // An exit while the menu is already hidden must not be counted as a start, so the event is
    // sent only when the menu was showing.
    if (gameObject->activeSelf()) {
        engine::Log::Info("Start");
        TavrinInterface::TavrinEvent("Basic", "Click", "Start");
        if (btnSkin) btnSkin->onClick.RemoveAllListeners();
        // A handler still due would arm the button of a menu that has gone.
        engine::CancelInvoke(this, kSkinHandlerCall);
    }
    gameObject->SetActive(false);
    BasePanel::OnExit();
}

void MainPanel::onUpdateLanguage(const EventInfo&) {
    if (txtLevel) txtLevel->text = LevelNumber(GameManager::Instance().Player.CurLevelID);
}

// The event must carry a bool, as the one sent from OnEnter does; true shows the dot.
void MainPanel::onUpdateRadDot(const EventInfo& e) {
    if (imgRedDot) imgRedDot->gameObject->SetActive(e.As<bool>());
}

void MainPanel::updateProgress() {
    const LevelPlace place = PlaceOfLevel(GameManager::Instance().Player.CurLevelID);
    const int icons = static_cast<int>(Icons.size());
    // A block beyond the icon list leaves the sprite as it is.
    if (imgCur && place.block < icons) imgCur->sprite = Icons[place.block];
    // The last icon is held back as a spare. With five icons, block 2 shows icon 3 as next, while
    // block 3 fails the test (4 < 4) and shows icon 0, the block that follows when the cycle
    // wraps.
    if (imgNext && icons > 0)
        imgNext->sprite = place.block + 1 < icons - 1 ? Icons[place.block + 1] : Icons[0];
    for (const auto& item : progressItemArray) {
        if (!item) continue;
        // Index counts from 1 and step from 0. On level 3 the step is 2, so markers 1 and 2 are
        // completed, 3 is current, and 4 and 5 are still open.
        if (item->Index <= place.step)
            item->SetState(ProgressSate::Completed);
        else if (item->Index == place.step + 1)
            item->SetState(ProgressSate::Cur);
        else
            item->SetState(ProgressSate::Uncompleted);
    }
}

// Nothing on the menu but its widgets catches the pointer: the first touch anywhere else walks.
std::unique_ptr<engine::GameObject> BuildMainPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("Main", ui::kStretch);

    // Left of the column the settings drop-down opens in, so that the drop-down hides none of it. The level's
    // number over the strip of its block: the block's icon, its five steps (the fifth a bonus level) and the
    // next block's icon, which the fifth win's new skin leads to; under them, what the last two are.
    engine::GameObject* tips = ui::MakeRect(panel.get(), "LevelTips", ui::kTop, {-64, -150}, {544, 210});
    looks::Decor(tips, "card", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded,
                 {1.0f, 1.0f, 1.0f, 0.88f});
    looks::Label(tips, "txtLevel", ui::kTop, {0, -4}, {360, 44}, "第 1 关", 32, looks::kInk);
    looks::Decor(tips, "curLevel", ui::kLeft, {16, 5}, {96, 96}, looks::BlockIcon(0), ui::kWhite);
    looks::Decor(tips, "nextLevel", ui::kRight, {-16, 5}, {96, 96}, looks::BlockIcon(1), ui::kWhite);
    Localize(looks::Label(tips, "txtBonus", ui::kBottom, {100, 10}, {110, 32}, "奖金关卡", 20, looks::kInk),
             121);
    Localize(looks::Label(tips, "txtSkin", ui::kBottom, {212, 10}, {110, 32}, "新皮肤", 20, looks::kInk),
             122);
    engine::GameObject* row = ui::MakeRect(tips, "Progress", ui::kCenter, {0, 5}, {304, 70});
    looks::Decor(row, "line", ui::kCenter, Vector2(0.0f), {250, 10}, looks::kRounded, looks::kGrey);
    for (int i = 1; i <= kBlockSteps; ++i) {
        const Vector2 at{-124.0f + 62.0f * static_cast<float>(i - 1), 0.0f};
        engine::GameObject* marker = ui::MakeRect(row, "Item" + std::to_string(i), ui::kCenter, at, {56, 56});
        looks::Decor(marker, "imgCompleted", ui::kCenter, Vector2(0.0f), {44, 44}, looks::kCircle,
                     looks::kGreen);
        looks::Decor(marker, "imgUncompleted", ui::kCenter, Vector2(0.0f), {36, 36}, looks::kCircle,
                     looks::kGrey);
        looks::Decor(marker, "imgCur", ui::kCenter, Vector2(0.0f), {56, 56}, looks::kStar, looks::kOrange);
        marker->AddComponent<ProgressItem>()->Index = i;
    }

    // Low enough that the settings drop-down's five toggles end above it.
    engine::Button* skin =
        ui::MakeButton(panel.get(), "btnSkin", ui::kRight, {-30, -260}, {140, 140}, "皮肤", looks::kRounded);
    skin->gameObject->GetComponent<engine::Image>()->color = looks::kPink;
    Localize(skin, 110);
    if (engine::Transform* t = skin->transform->Find("Text")) {
        auto* caption = t->gameObject->GetComponent<engine::Text>();
        caption->color = ui::kWhite;
        caption->fontSize = 26;
        caption->alignment = engine::TextAnchor::LowerCenter;
        looks::Outline(caption);
    }
    // The shoe says what the button opens; the word under it says it too.
    looks::Decor(skin->gameObject, "imgIcon", ui::kCenter, {0, 14}, {112, 112}, looks::WardrobeIcon(),
                 ui::kWhite);
    looks::Decor(skin->gameObject, "imgRedDot", ui::kTopRight, {8, 8}, {40, 40}, looks::kCircle, looks::kRed)
        ->gameObject->SetActive(false);

    // Below the shoes, on a soft dark plate, so that it reads on every track and no leg crosses it.
    engine::Image* hintPlate = looks::Decor(panel.get(), "imgHintBg", ui::kBottom, {0, 130}, {520, 92},
                                            looks::kRounded, {0.08f, 0.1f, 0.2f, 0.62f});
    hintPlate->raycastTarget = false;
    Localize(looks::Label(panel.get(), "txtHint", ui::kBottom, {0, 136}, {600, 80}, "按住屏幕 左右滑动", 44,
                          ui::kWhite),
             111);
    // Just above the hint plate, sliding across it.
    BuildHandHint(panel.get(), 0, 232);

    auto* main = panel->AddComponent<MainPanel>();
    for (int i = 0; i < looks::kBlockIcons; ++i)
        main->Icons.push_back(looks::BlockIcon(i));
    return panel;
}

}  // namespace stompwalk
