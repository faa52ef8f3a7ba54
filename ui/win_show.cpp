/*
 * Animates the win card with three independent effects started by Play: popping stars, diamonds
 * flying to the top bar, and confetti. Stars and diamonds are handed to tweens with delays, while
 * the confetti is moved by hand in Update, with confettiAge_ as its clock and a negative age
 * meaning idle. The pictures are created once by BuildWinShow and reused, so each effect first
 * resets what an earlier play left behind. CentrePayout sets where the card's diamond stands and
 * therefore has to run before Play.
 */
#include "ui/win_show.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_kinds.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

// Both group names serve for building and for lookup; the pieces are reached through their group
// and not by their own names.
constexpr const char* kFlyGroup = "flyDiamonds";
constexpr const char* kConfettiGroup = "confetti";
// The payout line's type size and the diamond's size beside it.
constexpr float kPayoutFont = 72.0f;
// Equals the size BuildWinPanel gives the card's diamond, as the font size above equals that of
// the payout text.
constexpr float kPayoutIcon = 90.0f;
constexpr float kPayoutGap = 14.0f;
constexpr float kPayoutY = 140.0f;
// How far from the middle a piece of confetti may drift (canvas units): it stays inside the canvas.
constexpr float kConfettiReach = 340.0f;

// Gives null both for a missing path and for an object without a RectTransform, so callers need
// one test.
engine::RectTransform* RectAt(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform->Find(path);
    return t ? t->gameObject->GetComponent<engine::RectTransform>() : nullptr;
}

// Corners 0 and 2 lie diagonally opposite, so their average is the middle whatever the pivot.
Vector2 Centre(const engine::RectTransform& r) {
    const auto c = r.GetWorldCorners();
    return (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
}

// The anchored position that puts `r`'s centre on the canvas point `world`.
Vector2 AnchoredAt(const engine::RectTransform& r, Vector2 world) {
    // Adds the remaining distance to the current anchored position: anchored at 10 with its centre
    // at 110, a target of 150 gives 50. This takes one anchored unit as one world unit.
    return r.anchoredPosition() + (world - Centre(r));
}

// Looked up afresh at each use, since the bar is a separate object that may be absent; without it
// no diamonds fly.
engine::RectTransform* Balance() {
    engine::GameObject* bar = engine::GameObject::Find("TopBar");
    return bar ? RectAt(*bar, "scorecard/imgDiamond") : nullptr;
}

}  // namespace

void WinShow::Play(int diamonds) {
    PopStars();
    FlyDiamonds(diamonds);
    StartConfetti();
}

// Star i waits 0.25 + 0.3 * i seconds, so the three start at 0.25, 0.55 and 0.85 and the last is
// full size at 1.2. The scale is zeroed straight away, which keeps a star out of sight during its
// delay.
void WinShow::PopStars() {
    for (int i = 0; i < 3; ++i) {
        engine::Transform* star = transform->Find("card/star" + std::to_string(i + 1));
        if (!star) continue;
        engine::tween::Kill(star);
        star->SetLocalScale(engine::Vector3(0.0f));
        engine::tween::Scale(star, 1.0f, kStarPop)
            .SetDelay(kStarDelay + kStarStep * static_cast<float>(i))
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
}

void WinShow::FlyDiamonds(int diamonds) {
    engine::Transform* group = transform->Find(kFlyGroup);
    engine::RectTransform* from = RectAt(*gameObject, "card/imgDiamond");
    engine::RectTransform* to = Balance();
    if (!group || !from || !to) return;
    // One diamond per ten paid, held between 3 and 8: a payout of 5 flies 3, 45 flies 4 and 500
    // flies 8. Zero or less flies none.
    const int count = diamonds <= 0 ? 0 : std::clamp(diamonds / 10, 3, kFlyingDiamonds);
    int i = 0;
    for (engine::RectTransform* piece :
         group->gameObject->GetComponentsInChildren<engine::RectTransform>(true)) {
        // The search also returns the group's own rect, which must not be moved or switched off.
        if (piece->transform == group) continue;
        engine::GameObject* obj = piece->gameObject;
        // The flight is tied to the rect and the scaling to its transform, so both targets have to
        // be cleared.
        engine::tween::Kill(piece);
        engine::tween::Kill(piece->transform);
        obj->SetActive(i < count);
        // i is not advanced here, so once it reaches count the remaining pieces are all switched
        // off.
        if (i >= count) continue;
        // Spreads the pieces evenly about the source: with 4 of them the offsets are -21, -7, 7
        // and 21 units.
        const float spread = static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f;
        piece->SetAnchoredPosition(AnchoredAt(*piece, Centre(*from)) + Vector2(spread * 14.0f, 0.0f));
        piece->transform->SetLocalScale(engine::Vector3(0.0f));
        const float delay = kFlyDelay + kFlyStagger * static_cast<float>(i);
        engine::tween::Scale(piece->transform, 1.0f, 0.2f).SetDelay(delay).SetUpdate(true);
        engine::Handle<engine::GameObject> self(obj);
        // The target is worked out from where the piece stands now, so this has to follow the
        // placing above. The last of 8 sets off at 0.5 + 0.63 + 0.1 = 1.23 seconds and lands at
        // 1.88.
        engine::tween::AnchorPos(piece, AnchoredAt(*piece, Centre(*to)), kFlySeconds)
            .SetDelay(delay + 0.1f)
            .SetEase(engine::Ease::InQuad)
            .SetUpdate(true)
            .OnComplete([self] {
                if (!self) return;
                self->SetActive(false);
                // The balance's diamond takes each one with a little bump.
                if (engine::RectTransform* balance = Balance()) {
                    // Diamonds land 0.09 seconds apart and a bump lasts 0.18, so the previous bump
                    // is usually still running and has to end before the next begins.
                    engine::tween::Kill(balance->transform, true);
                    balance->transform->SetLocalScale(engine::Vector3(1.3f));
                    engine::tween::Scale(balance->transform, 1.0f, 0.18f).SetUpdate(true);
                }
            });
        ++i;
    }
}

void WinShow::StartConfetti() {
    engine::Transform* group = transform->Find(kConfettiGroup);
    if (!group) return;
    // Moved behind its siblings in order so that the confetti is drawn over the rest of the panel.
    group->SetAsLastSibling();
    // Without this a replay would list each piece twice and Update would move it twice per frame.
    confetti_.clear();
    const auto u = [](std::minstd_rand& gen) { return engine::UnitFloat(gen); };
    for (engine::RectTransform* piece :
         group->gameObject->GetComponentsInChildren<engine::RectTransform>(true)) {
        if (piece->transform == group) continue;
        piece->gameObject->SetActive(true);
        // Starts anywhere from -340 to 340 across and from 660 to 1160 up, so the pieces arrive
        // spread out in time. Each then falls at 380 to 700 units per second and turns by up to
        // 360 degrees per second either way.
        piece->SetAnchoredPosition({kConfettiReach * (2.0f * u(rng_) - 1.0f), 660.0f + 500.0f * u(rng_)});
        piece->transform->SetLocalEulerAngles({0.0f, 0.0f, 360.0f * u(rng_)});
        confetti_.push_back(
            {piece, {-60.0f + 120.0f * u(rng_), -(380.0f + 320.0f * u(rng_))}, (u(rng_) - 0.5f) * 720.0f});
    }
    confettiAge_ = 0.0f;
}

// Moves each piece by its velocity times the unscaled frame time, so a paused or slowed game does
// not hold the confetti. Once the age passes 3.2 seconds, one last pass hides the pieces and the
// age goes back to negative.
void WinShow::Update() {
    if (confettiAge_ < 0.0f) return;
    const float dt = runtime().time.unscaledDeltaTime;
    confettiAge_ += dt;
    const bool over = confettiAge_ >= kConfettiSeconds;
    for (Piece& p : confetti_) {
        engine::RectTransform* r = p.rect.get();
        if (!r) continue;
        if (over) {
            r->gameObject->SetActive(false);
            continue;
        }
        // A sideways flutter on the fall.
        const float sway = 40.0f * std::sin(confettiAge_ * 5.0f + p.spin);
        Vector2 at = r->anchoredPosition() + (p.velocity + Vector2(sway, 0.0f)) * dt;
        // Inside the canvas: a wide window shows what lies beside it.
        at.x = std::clamp(at.x, -kConfettiReach, kConfettiReach);
        r->SetAnchoredPosition(at);
        engine::Vector3 e = r->transform->localEulerAngles();
        r->transform->SetLocalEulerAngles({0.0f, 0.0f, e.z + p.spin * dt});
    }
    if (over) confettiAge_ = -1.0f;
}

void BuildWinShow(engine::GameObject* panel) {
    engine::GameObject* fly = ui::MakeRect(panel, kFlyGroup, ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    for (int i = 0; i < WinShow::kFlyingDiamonds; ++i)
        looks::Decor(fly, "d" + std::to_string(i), ui::kCenter, Vector2(0.0f), {48, 48}, looks::kDiamond,
                     looks::kCyan)
            ->gameObject->SetActive(false);
    engine::GameObject* confetti =
        ui::MakeRect(panel, kConfettiGroup, ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    const engine::Vector4 colours[] = {looks::kGold,  looks::kPink,   looks::kBlue,
                                       looks::kGreen, looks::kOrange, looks::kCyan};
    for (int i = 0; i < WinShow::kConfetti; ++i) {
        // Each third piece is tall, the others wide. As the colours repeat every six, the 16 tall
        // pieces come out gold or green.
        const Vector2 size = i % 3 == 0 ? Vector2(14, 26) : Vector2(18, 12);
        looks::Decor(confetti, "c" + std::to_string(i), ui::kCenter, Vector2(0.0f), size, looks::kRounded,
                     colours[i % std::size(colours)])
            ->gameObject->SetActive(false);
    }
    panel->AddComponent<WinShow>();
}

void CentrePayout(engine::GameObject& panel, int chars) {
    engine::RectTransform* text = RectAt(panel, "txtTips2");
    engine::RectTransform* icon = RectAt(panel, "card/imgDiamond");
    if (!text || !icon) return;
    // The digits and the plus of this face are a little over half as wide as they are tall.
    const float width = kPayoutFont * 0.56f * static_cast<float>(std::max(1, chars));
    const float left = -(kPayoutIcon + kPayoutGap + width) * 0.5f;
    // The box is 20 wider than the estimate, to leave room for text that runs slightly wider.
    text->SetSizeDelta({width + 20.0f, 100.0f});
    text->SetAnchoredPosition({left + kPayoutIcon + kPayoutGap + width * 0.5f, kPayoutY});
    // The icon lives on the card, which stands 60 above the panel's middle.
    icon->SetAnchoredPosition({left + kPayoutIcon * 0.5f, kPayoutY - 60.0f});
}

}  // namespace stompwalk
