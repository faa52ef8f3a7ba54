/*
 * Runs a visit to the lottery: it picks the special prize on entry, closes the chests, and keeps
 * the key row and the two buttons in line with what is left. The chests call back on each tap:
 * they lower PrizeCount and the player's key count, then call UpdateKeyState and DrawPrize, which
 * work from those numbers. HasSpecialPrize records that the special prize has been drawn, so a
 * visit gives it at most once. A watched video adds keys, and closing leads to the win panel.
 */
#include "wardrobe/lottery_panel.h"

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "services/tavrin_interface.h"
#include "wardrobe/lottery_item.h"

namespace stompwalk {

void LotteryPanel::Awake() {
    getAllComponent();
    addListener();
    // The panel object is kept across scene loads, so the state of a visit is reset in OnEnter and
    // not here.
    engine::DontDestroyOnLoad(gameObject);
}

void LotteryPanel::getAllComponent() {
    imgIcon = gameObject->GetComponentAt<engine::Image>("LotteryBox/title/imgBg/imgIcon");
    btnGet = gameObject->GetComponentAt<engine::Button>("btnGet");
    btnClose = gameObject->GetComponentAt<engine::Button>("btnClose");
}

void LotteryPanel::addListener() {
    if (btnGet) btnGet->onClick.AddListener([this] { btnGet_OnClick(); });
    if (btnClose) btnClose->onClick.AddListener([this] { btnClose_OnClick(); });
}

void LotteryPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    GameManager& gm = GameManager::Instance();

    const std::vector<LotteryData>& pool = gm.SpecialPrizePool.Datas;
    SpecialPrize.reset();
    if (!pool.empty()) {
        SpecialPrize =
            pool[static_cast<std::size_t>(runtime().random.Range(0, static_cast<int>(pool.size())))];
        // An index outside Icons leaves the title's picture as it was; the prize itself can still
        // be drawn.
        const int icon = SpecialPrize->IconID;
        if (imgIcon && icon >= 0 && icon < static_cast<int>(Icons.size()))
            imgIcon->sprite = Icons[static_cast<std::size_t>(icon)];
    } else {
        // The walker opens the lottery only while special prizes remain; without one every chest gives
        // diamonds.
        engine::Log::Warning("LotteryPanel: opened with no special prize left");
    }
    // This comes before UpdateKeyState, which decides on the buttons from the PrizeCount set here.
    InitLottertItem();
    UpdateKeyState();
    gm.IsShowLottery = false;
    TavrinInterface::TavrinEvent("Ad", "impression", "GET+3");
}

void LotteryPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

void LotteryPanel::InitLottertItem() {
    const std::vector<LotteryItem*> chests = gameObject->GetComponentsInChildren<LotteryItem>(false);
    for (LotteryItem* chest : chests) {
        chest->LotteryPanel = this;
        chest->InitLotteryData();
    }
    PrizeCount = static_cast<int>(chests.size());
    HasSpecialPrize = false;
}

void LotteryPanel::UpdateKeyState() {
    const int keys = GameManager::Instance().Player.CurKeyCount;
    if (engine::Transform* row = transform->Find("keys")) {
        int i = 0;
        for (engine::Image* key : row->gameObject->GetComponentsInChildren<engine::Image>(true)) {
            // With 2 keys, the images 0 and 1 get the held look and image 2 the spent one; keys
            // beyond the number of images are not shown.
            const std::size_t look = i < keys ? 0 : 1;
            if (look < KeyIcons.size()) key->sprite = KeyIcons[look];
            // A spent key is its held key's shape in grey.
            key->color = look == 0 ? engine::Vector4(1.0f) : engine::Vector4(0.5f, 0.52f, 0.58f, 0.7f);
            ++i;
        }
    }
    if (keys != 0) {
        if (btnGet) btnGet->gameObject->SetActive(false);
        // With keys in hand and chests still closed, btnClose is left as it is, shown or hidden.
        if (PrizeCount <= 0 && btnClose) btnClose->gameObject->SetActive(true);
    } else {
        // A video for more keys is offered only while a closed chest remains to spend them on.
        if (btnGet) btnGet->gameObject->SetActive(PrizeCount >= 1);
        if (btnClose) btnClose->gameObject->SetActive(true);
    }
}

LotteryData LotteryPanel::DrawPrize() {
    GameManager& gm = GameManager::Instance();
    if (!HasSpecialPrize && SpecialPrize) {
        // PrizeCount no longer includes the chest being opened. With 8 left, 8 > 8 is false and
        // the chance is 0.1; with 9 left it is 1.
        const double chance = PrizeCount > kCertainAbove ? 1.0 : kChance;
        // A certain chance is certain: the draw may return 1 itself.
        const double u = chanceDraw ? chanceDraw() : static_cast<double>(runtime().random.value());
        if (chance >= 1.0 || u < chance) {
            // Set before the prize is handed out, so that later taps go straight to the common
            // prizes.
            HasSpecialPrize = true;
            return *SpecialPrize;
        }
    }
    const std::vector<LotteryData>& common = gm.CommonPrizePool;
    if (!common.empty())
        return common[static_cast<std::size_t>(runtime().random.Range(0, static_cast<int>(common.size())))];
    // No diamonds to give: the special prize if it is still in the chests, else an empty face.
    engine::Log::Warning("LotteryPanel: the lottery file holds no common prize");
    if (!HasSpecialPrize && SpecialPrize) {
        HasSpecialPrize = true;
        return *SpecialPrize;
    }
    return LotteryData{};
}

void LotteryPanel::btnGet_OnClick() {
    // The video's answer may come after the panel is gone, so the callback holds a handle it can
    // test instead of the bare this.
    engine::Handle<LotteryPanel> self(this);
    TavrinInterface::ShowRewardVideo(
        [self](bool watched) {
            if (!watched || !self) return;
            // Saved at once: a player who quits before the next chest keeps the keys the video gave.
            GameManager::Instance().AddKeys(kVideoKeys);
            self->UpdateKeyState();
        },
        "GET+3");
}

void LotteryPanel::btnClose_OnClick() {
    UIManager::Instance().HidePanel(UIPanelType::Lottery);
    UIManager::Instance().ShowPanel(UIPanelType::Win, 100);
}

}  // namespace stompwalk
