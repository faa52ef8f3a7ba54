/*
 * Runs one lottery chest from the tap to the revealed prize. A tap spends a key and one of the
 * panel's closed chests, asks the panel for a prize, fills in the matching face and gives the
 * prize at once. The opening animation follows; at its end the face turns to the viewer and the
 * game is saved. The panel must have set LotteryPanel before a tap has any effect, and it calls
 * InitLotteryData to close the chest for a new visit.
 */
#include "wardrobe/lottery_item.h"

#include <algorithm>
#include <cmath>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_kinds.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "wardrobe/lottery_panel.h"

namespace stompwalk {
namespace {

engine::GameObject* ChildObject(engine::GameObject* parent, const char* path) {
    engine::Transform* t = parent ? parent->transform->Find(path) : nullptr;
    return t ? t->gameObject : nullptr;
}

void Show(engine::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}
// Component handles come here and switch the object they sit on; GameObject handles are passed
// with get(), which picks the pointer overload above.
template <class T>
void Show(const engine::Handle<T>& part, bool on) {
    if (part) part->gameObject->SetActive(on);
}

// Moves the player's step in an unlock chain on by one record, as a purchase there would; the last step
// (NextID = CurID) stays.
void StepOn(int& level, const std::map<int, UnlockData>& chain) {
    // A level without a record is left unchanged. At level 3, with a record whose NextID is 4, the
    // level becomes 4.
    if (auto it = chain.find(level); it != chain.end()) level = it->second.NextID;
}

}  // namespace

// The lookup comes first: the listener needs btnThis, and InitDiamondEffects goes through the
// icons that getAllComponent collects.
void LotteryItem::Awake() {
    getAllComponent();
    addListener();
    InitDiamondEffects();
}

void LotteryItem::getAllComponent() {
    imgbgUnLock = gameObject->GetComponentAt<engine::Image>("imgbgUnLock");
    imgbgLock = gameObject->GetComponentAt<engine::Image>("imgbgLock");
    imgBox = gameObject->GetComponentAt<engine::Image>("imgBox");
    imgLid = gameObject->GetComponentAt<engine::Image>("imgBox/lid");
    imgBurst = gameObject->GetComponentAt<engine::Image>("burst");
    // Read before an opening has moved the lid; InitLotteryData puts the lid back here and
    // TurnOver measures its offsets from it.
    if (imgLid) lidRest_ = imgLid->transform->localPosition();
    item = ChildObject(gameObject, "item");
    singleTips = ChildObject(gameObject, "item/singleTips");
    imgSingleTipsIcon = gameObject->GetComponentAt<engine::Image>("item/singleTips/icon");
    multiTips = ChildObject(gameObject, "item/multiTips");
    imgMultiTipsIcon = gameObject->GetComponentAt<engine::Image>("item/multiTips/icon");
    txtMultiTips = gameObject->GetComponentAt<engine::Text>("item/multiTips/txtValue");
    diamondIcons.clear();
    if (engine::GameObject* diamonds = ChildObject(gameObject, "diamonds"))
        for (engine::Image* image : diamonds->GetComponentsInChildren<engine::Image>(true))
            diamondIcons.emplace_back(image);
    btnThis = gameObject->GetComponent<engine::Button>();
}

void LotteryItem::addListener() {
    if (btnThis) btnThis->onClick.AddListener([this] { btnThis_OnClick(); });
}

void LotteryItem::InitLotteryData() {
    isOpened = false;
    if (imgBox) {
        imgBox->transform->SetRotation(engine::IdentityRotation());
        Show(imgBox, true);
    }
    if (imgLid) {
        imgLid->transform->SetLocalPosition(lidRest_);
        imgLid->transform->SetLocalEulerAngles(engine::Vector3(0.0f));
    }
    Show(imgBurst, false);
    // A quarter turn about Y puts the face edge-on, which hides it while its parts stay active.
    // ShowSpecial or ShowDiamonds can thus fill it in before TurnOver turns it to the viewer.
    if (item) item->transform->SetRotation(engine::Euler({0.0f, 90.0f, 0.0f}));
    Show(singleTips.get(), true);
    Show(multiTips.get(), true);
    Show(txtMultiTips, true);
    Show(imgSingleTipsIcon, true);
    Show(imgMultiTipsIcon, true);
    // The imgbgUnLock background belongs to the closed chest and imgbgLock to the opened one;
    // TurnOver swaps them.
    Show(imgbgUnLock, true);
    Show(imgbgLock, false);
}

void LotteryItem::InitDiamondEffects() {
    for (auto& diamond : diamondIcons) {
        if (!diamond) continue;
        diamond->gameObject->SetActive(false);
        diamond->transform->SetLocalPosition(engine::Vector3(0.0f));
    }
}

void LotteryItem::btnThis_OnClick() {
    GameManager& gm = GameManager::Instance();
    stompwalk::LotteryPanel* panel = LotteryPanel.get();
    if (isOpened || gm.Player.CurKeyCount < 1 || !panel) return;
    isOpened = true;
    // Both counts go down before the panel is asked for anything, since UpdateKeyState reads the
    // two and DrawPrize reads PrizeCount as they stand after this tap. With 3 keys and 9 closed
    // chests, the panel sees 2 and 8.
    --panel->PrizeCount;
    --gm.Player.CurKeyCount;
    panel->UpdateKeyState();

    const LotteryData prize = panel->DrawPrize();
    if (prize.IsSpecial)
        ShowSpecial(prize);
    else
        ShowDiamonds(prize.Num);
    TurnOver();
}

void LotteryItem::ShowSpecial(const LotteryData& prize) {
    Show(singleTips.get(), true);
    Show(imgSingleTipsIcon, true);
    Show(multiTips.get(), false);
    Show(txtMultiTips, false);
    Show(imgMultiTipsIcon, false);
    if (imgSingleTipsIcon) {
        // The sign is tested before the cast, which would turn a negative IconID into a huge
        // index. A bad index costs only the picture: the skin is still given below.
        if (prize.IconID >= 0 && prize.IconID < static_cast<int>(Icons.size()))
            imgSingleTipsIcon->sprite = Icons[static_cast<std::size_t>(prize.IconID)];
        else
            engine::Log::Warning(name() + ": no prize icon " + std::to_string(prize.IconID));
    }
    GameManager& gm = GameManager::Instance();
    PlayerData& player = gm.Player;
    switch (prize.ItemType) {
        case ItemType::Shoe:
            gm.InsertSkinItemToBag(prize.ItemID);
            StepOn(player.ShoeUnlockLevel, gm.SkinUnlockDatas);
            break;
        case ItemType::Foot:
            gm.InsertFootItemToBag(prize.ItemID);
            StepOn(player.FootUnlockLevel, gm.FootUnlockDatas);
            break;
        case ItemType::Line:
            gm.InsertLineItemToBag(prize.ItemID);
            StepOn(player.LineUnlockLevel, gm.LineUnlockDatas);
            break;
        default:
            // A prize of no kind the game knows shows its icon and gives nothing; it stays in the pool.
            engine::Log::Warning(name() + ": special prize " + std::to_string(prize.ID) + " has ItemType " +
                                 std::to_string(prize.ItemType) + ", which names no skin kind");
            break;
    }
}

void LotteryItem::ShowDiamonds(int num) {
    Show(singleTips.get(), false);
    Show(imgSingleTipsIcon, false);
    Show(multiTips.get(), true);
    Show(txtMultiTips, true);
    Show(imgMultiTipsIcon, true);
    // Written before the zero test, so that an empty prize still shows its 0.
    if (txtMultiTips) txtMultiTips->text = std::to_string(num);
    // A face of nothing has nothing to fly to the counter.
    if (num == 0) return;
    PlayDiamondEffects();
    GameEventManager::Instance().Invoke(EventID::UpdateScore, num);
}

void LotteryItem::TurnOver() {
    // The save normally waits for the end of the animation; a chest without imgBox has none and
    // saves right away.
    if (!imgBox) {
        GameManager::Instance().SaveData();
        return;
    }
    // The chest shakes, its lid pops up and tips back, then the prize shows in a burst of light. Only the
    // looks move; the prize, the save and the timing are the turn's as they were.
    engine::Transform* box = imgBox->transform;
    engine::Transform* lid = imgLid ? imgLid->transform : nullptr;
    // The tick sets the lid from this fixed copy each time; adding to the lid's current position
    // would pile up the offsets.
    const engine::Vector3 rest = lidRest_;
    engine::tween::Float(
        engine::TweenTarget::Of(this), [] { return 0.0f; },
        [box, lid, rest](float t) {
            // The factor 1 - t lets the shake die away: the tilt stays within 9 degrees and is 0
            // at both ends.
            box->SetLocalEulerAngles({0.0f, 0.0f, 9.0f * std::sin(t * 38.0f) * (1.0f - t)});
            if (!lid) return;
            // The lid stays shut for the first 35% and opens over the rest. At t = 0.675, open is
            // 0.325 / 0.65 = 0.5, so the lid is 9 units left, 35 up and tilted by 20 degrees.
            const float open = std::clamp((t - 0.35f) / 0.65f, 0.0f, 1.0f);
            lid->SetLocalPosition(rest + engine::Vector3(-18.0f * open, 70.0f * open, 0.0f));
            lid->SetLocalEulerAngles({0.0f, 0.0f, 40.0f * open});
        },
        1.0f, kTurnSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            Show(imgBox, false);
            Burst();
            if (item) item->transform->SetRotation(engine::IdentityRotation());
            Show(imgbgUnLock, false);
            Show(imgbgLock, true);
            GameManager::Instance().SaveData();
        });
}

// Grows the burst while its alpha falls from 1 to 0, then hides it. Scale and alpha both restart
// on each call, so a burst that faded out on an earlier visit shows again.
void LotteryItem::Burst() {
    engine::Image* burst = imgBurst.get();
    if (!burst) return;
    burst->gameObject->SetActive(true);
    burst->transform->SetLocalScale(engine::Vector3(0.4f));
    engine::Transform* t = burst->transform;
    engine::tween::Scale(t, engine::Vector3(1.5f), kBurstSeconds);
    engine::tween::Float(
        engine::TweenTarget::Of(burst), [] { return 1.0f; }, [burst](float a) { burst->color.w = a; }, 0.0f,
        kBurstSeconds)
        .OnComplete([burst] { burst->gameObject->SetActive(false); });
}

// Moves the diamonds in two legs: a scatter of at most kScatter, then the flight to the object
// named scorecard. Each diamond draws its own durations, so they do not move in step; the two legs
// together take 1.0 to 1.7 seconds.
void LotteryItem::PlayDiamondEffects() {
    engine::Runtime& rt = runtime();
    engine::GameObject* counter = engine::GameObject::Find("scorecard");
    engine::Handle<engine::GameObject> target(counter);
    for (auto& diamond : diamondIcons) {
        if (!diamond) continue;
        engine::Transform* t = diamond->transform;
        diamond->gameObject->SetActive(true);
        const engine::Vector3 scatter = t->position() + rt.random.insideUnitSphere() * kScatter;
        engine::tween::Move(t, scatter, rt.random.Range(0.3f, 0.5f)).OnComplete([t, target, &rt] {
            // The counter is tested again when the second leg starts, as it may have gone since
            // the first. Without it the diamond stays in place for that leg and is then hidden.
            const engine::Vector3 to = target ? target->transform->position() : t->position();
            engine::tween::Move(t, to, rt.random.Range(0.7f, 1.2f)).OnComplete([t] {
                t->gameObject->SetActive(false);
                t->SetLocalPosition(engine::Vector3(0.0f));
            });
        });
    }
}

}  // namespace stompwalk
