#include "ui/hand_hint.h"

#include <cmath>

#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

bool HandHint::Wanted() {
    const GameManager* gm = GameManager::TryInstance();
    return gm && gm->Player.CurLevelID == 1 && gm->Player.isFirst;
}

void HandHint::OnEnable() {
    time_ = 0.0f;
}

void HandHint::Update() {
    time_ += runtime().time.unscaledDeltaTime;
    auto* rect = gameObject->GetComponent<engine::RectTransform>();
    engine::Transform* hand = transform->Find("hand");
    if (!rect || !hand) return;
    // An ease in and out across, the way a finger drags: slow at the ends, where it presses a little.
    // In kSteps steps a slide: the menu has nothing else moving, and a few pictures a second say as much as
    // sixty and cost a fraction of the drawing.
    const float phase = std::floor(std::fmod(time_, kPeriod) / kPeriod * kSteps) / kSteps;
    const float x = -std::cos(phase * 2.0f * 3.14159265f);
    hand->SetLocalPosition({kReach * x, 0.0f, 0.0f});
    const float press = 1.0f - 0.12f * std::abs(x) * std::abs(x);
    hand->SetLocalScale({press, press, 1.0f});
}

engine::GameObject* BuildHandHint(engine::GameObject* parent, float x, float y) {
    engine::GameObject* hint = ui::MakeRect(parent, "imgHand", ui::kBottom, {x, y}, {120, 150});
    engine::GameObject* hand = ui::MakeRect(hint, "hand", ui::kCenter, Vector2(0.0f), {120, 150});
    const engine::Vector4 shadow{0.05f, 0.07f, 0.15f, 0.35f};
    const engine::Vector4 skin{1.0f, 1.0f, 1.0f, 1.0f};
    // The shadow first, a little down and right, then the palm and the finger over it.
    looks::Decor(hand, "shadow", ui::kCenter, {8, -30}, {86, 86}, looks::kCircle, shadow);
    looks::Decor(hand, "fingerShadow", ui::kCenter, {6, 28}, {34, 86}, looks::kRounded, shadow);
    looks::Decor(hand, "palm", ui::kCenter, {0, -24}, {84, 84}, looks::kCircle, skin);
    looks::Decor(hand, "finger", ui::kCenter, {-2, 32}, {32, 84}, looks::kRounded, skin);
    looks::Decor(hand, "tip", ui::kCenter, {-2, 62}, {20, 20}, looks::kCircle, looks::kPink);
    hint->AddComponent<HandHint>();
    hint->SetActive(false);
    return hint;
}

}  // namespace stompwalk
