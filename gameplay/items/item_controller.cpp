/*
 * Holds the steps that crushable items share: recognising a shoe, taking the entry baseline,
 * sizing the trigger, giving feedback and letting pieces fall. The feedback steps read the
 * player's settings, and they reach the pool, the audio manager and the hit effects through shared
 * instances. FallApartItem builds a whole item from these steps: Awake finds the parts and fits
 * the trigger, each contact step sets the deformation, and the first deep enough press swaps the
 * models.
 */
#include "gameplay/items/item_controller.h"

#include <algorithm>
#include <cmath>

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/object_pool.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/hit_effects.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/services/haptics.h"
#include "gameplay/items/emoji_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/shoe_controller.h"

namespace stompwalk {
namespace {

// The shoe colliders sit this many levels below the walker's root.
constexpr int kShoeDepth = 6;

}  // namespace

bool ItemController::IsShoe(const engine::Collider* other) {
    return other && other->gameObject->CompareTag("Player");
}

float ItemController::ShoeHeight(const engine::Collider* other) {
    return other->transform->position().y;
}

// Both depths start equal, so PressDeeper accepts only a shoe strictly lower than at this entry.
// With Offset 3 and a shoe at 4.5 both become 1.5, and a step at depth 1.5 again changes nothing.
void ItemController::TakeBaseline(float shoeY) {
    distance = Lastdistance = shoeY - Offset;
    isFirst = false;
}

// Goes through the whole list instead of stopping at the first gap, so one creation reports each
// missing part.
bool ItemController::CheckParts(std::initializer_list<std::pair<const char*, bool>> parts) {
    bool all = true;
    for (const auto& [what, found] : parts) {
        if (found) continue;
        engine::Log::Warning(name() + ": no " + what);
        all = false;
    }
    return all;
}

void ItemController::FitTrigger(float top) {
    auto* trigger = gameObject->GetComponent<engine::BoxCollider>();
    if (!trigger) return;
    engine::Vector3 size = trigger->size();
    // The height is measured from the item's own position: with top 5.5 and the item at y = 1 the
    // box is 4.5 high and its centre 2.25 up, which puts its bottom at the item's base. The floor
    // of 0.1 keeps the box from becoming flat or negative when the top is not above the base.
    size.y = std::max(top - transform->position().y, 0.1f);
    trigger->SetSize(size);
    engine::Vector3 center = trigger->center();
    center.y = size.y * 0.5f;
    trigger->SetCenter(center);
}

void ItemController::EmojiBurst() {
    if (!IsEmoji) return;
    engine::GameObject* obj = ObjectPool::Instance().GetObj("emoji", "ObjectPool");
    if (!obj) return;
    if (auto* emoji = obj->GetComponent<EmojiController>()) emoji->Fire(transform->position());
}

namespace {

// Up to four distinct colours of what the object draws, the intact model first.
std::vector<engine::Vector4> ColoursOf(engine::GameObject& obj) {
    std::vector<engine::Vector4> colours;
    auto add = [&](engine::Vector4 c) {
        // Only red, green and blue are compared, so colours that differ just in alpha count as
        // one. Near matches are dropped in favour of the one found first.
        for (const engine::Vector4& seen : colours)
            if (glm::length(engine::Vector3(seen - c)) < 0.12f) return;
        if (colours.size() < 4) colours.push_back(c);
    };
    for (engine::MeshRenderer* r : obj.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh || !r->material) continue;
        for (const engine::MeshPart& part : r->mesh->parts)
            add(part.ownColor ? part.tint : r->material->color * part.tint);
    }
    return colours;
}

}  // namespace

// Only the shake obeys a setting; the splash and flash come regardless. The flash component is
// added on the first call and reused afterwards.
void ItemController::Splash(float strength) {
    const engine::Vector3 at = transform->position();
    engine::HitEffects& fx = engine::HitEffects::Instance();
    fx.Splash(at + engine::Vector3(0.0f, 1.2f, 0.0f), at.y, ColoursOf(*gameObject), strength);
    if (GameManager::Instance().Setting.IsEnableShake) fx.Shake(strength);
    auto* flash = gameObject->GetComponent<engine::HitFlash>();
    if (!flash) flash = gameObject->AddComponent<engine::HitFlash>();
    flash->Trigger();
}

namespace {

// The crushes' pitches come from a generator of their own, seeded from the run's seed: a run is the same
// run with the same seed, and the sounds take no numbers from what the game draws for its play.
struct CrushPitches {
    explicit CrushPitches(engine::Runtime& rt) : random(rt.options.seed * 0x9E3779B97F4A7C15ull + 29u) {}
    engine::Random random;
};

}  // namespace

void ItemController::PlaySound(const std::string& clip) {
    if (!GameManager::Instance().Setting.IsEnableSound) return;
    AudioManager* am = AudioManager::Am();
    if (!am) return;
    // Twelve semitones double the pitch, so a draw of 1 plays at about 1.059 times the clip's own
    // pitch and −1 at about 0.944. With sound switched off the method has already returned, and no
    // number is drawn.
    const float semitones = am->runtime().Get<CrushPitches>().random.Range(-kPitchSemitones, kPitchSemitones);
    am->PlaySound(clip, std::exp2(semitones / 12.0f));
}

void ItemController::Pulse() {
    if (!GameManager::Instance().Setting.IsEnableVibrate) return;
    engine::Haptics::Instance().HeavyImpact();
}

void ItemController::PushWalker(const engine::Collider* shoe, float offset) {
    engine::Transform* t = shoe->transform;
    // The loop ends early with a null t when the shoe has fewer than six ancestors, which the test
    // below reports. An ancestor without a PlayerController is passed over silently.
    for (int i = 0; i < kShoeDepth && t; ++i)
        t = t->parent();
    if (!t) {
        engine::Log::Warning(shoe->name() + ": no walker six levels above this shoe");
        return;
    }
    if (auto* walker = t->gameObject->GetComponent<PlayerController>()) walker->Back(offset);
}

// Sets the count rather than adding to it, so a new contact replaces what was left of an earlier
// one.
void ItemController::StickShoe(const engine::Collider* shoe, int count) {
    if (auto* controller = shoe->gameObject->GetComponent<ShoeController>()) controller->FeetCount = count;
}

std::vector<engine::Rigidbody*> ItemController::ReleasePieces(engine::GameObject* pieces) {
    if (!pieces) return {};
    std::vector<engine::Rigidbody*> bodies = pieces->GetComponentsInChildren<engine::Rigidbody>(true);
    for (engine::Rigidbody* body : bodies) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    return bodies;
}

// Either model may be null and is then skipped; without pieces the result is an empty list.
std::vector<engine::Rigidbody*> ItemController::FallApart(engine::GameObject* whole,
                                                          engine::GameObject* pieces) {
    if (whole) whole->SetActive(false);
    if (pieces) pieces->SetActive(true);
    return ReleasePieces(pieces);
}

void FallApartItem::Awake() {
    // The children must be looked up before init, which switches them through the handles stored
    // here.
    getAllComponent();
    init();
    FitTrigger(PressHeight() + kReach);
}

void FallApartItem::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    engine::Transform* mesh = transform->Find(meshName_);
    engine::Transform* mix = transform->Find(meshName_ + "-mix");
    goMesh = mesh ? mesh->gameObject : nullptr;
    goMix = mix ? mix->gameObject : nullptr;
    // Named strings keep the characters alive while CheckParts reads the raw pointers.
    const std::string meshPart = "child \"" + meshName_ + "\"", mixPart = "child \"" + meshName_ + "-mix\"";
    CheckParts(
        {{"point cache", bool(deformer)}, {meshPart.c_str(), bool(goMesh)}, {mixPart.c_str(), bool(goMix)}});
}

void FallApartItem::init() {
    if (goMesh) goMesh->SetActive(true);
    if (goMix) goMix->SetActive(false);
}

void FallApartItem::boom() {
    isFirst1 = false;
    FallApart(goMesh.get(), goMix.get());
    EmojiBurst();
    Splash();
    PlaySound("duck-octopus");
    Pulse();
}

void FallApartItem::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float p = Progress(ShoeHeight(other) - PressHeight());
    // The threshold is tested first, so isEnd is set only by a press that reaches it, and boom
    // runs once however long the shoe stays. With the fixed height 3, a shoe at 3.3 gives p of
    // about 0.85 and bursts the item, while one at 4 gives 0.5 and only squashes it.
    if (AtLeastDouble(p, 0.8) && ReachEnd()) boom();
    // Written without comparing against the deepest press, so the shape also recovers as the shoe
    // rises.
    deformer->time = p;
}

void FallApartItem::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    // Only the deformation is reset. isEnd stays set, so an item that has burst does not burst
    // again on the next step.
    deformer->time = 0.0f;
}

}  // namespace stompwalk
