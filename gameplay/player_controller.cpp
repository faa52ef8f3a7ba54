/*
 * Moves the walker and runs a level from PlayerInit to the win. Update turns drags into
 * curMoveRate; FixedUpdate spends that rate through Walk, then lets it decay, so a flick coasts
 * after the finger lifts. Walk grounds the walker, steps it, advances the animation and sends
 * PlayerMove with the progress. Triggers take over near the end of the level: "TAuto" swaps input
 * for AutoMove, "TEnd" clears canMove and starts the win. Skins and tuning values arrive as bus
 * events, registered in Awake, so Start can dress the walker by sending them itself.
 */
#include "gameplay/player_controller.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/audio_manager.h"
#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/routine/routines.h"
#include "gameplay/level_music.h"
#include "gameplay/walker_fall.h"

namespace stompwalk {

using engine::Vector3;

namespace {

constexpr float kMaxDragSpeed = 2100.0f;

// The shortest turn taking unit vector `from` onto unit vector `to`.
engine::Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const float d = glm::dot(from, to);
    if (d >= 1.0f - 1e-6f) return engine::IdentityRotation();
    // Opposite vectors have a zero cross product, which gives no axis. Any axis at right angles to
    // `from` will do for the half turn; Y replaces X when `from` lies along X.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), from);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vector3 c = glm::cross(from, to);
    // 1 + cos and the cross product, normalized, make the half-angle quaternion without
    // trigonometry: at 90 degrees w is 1 and c has length 1, which scales w to 0.707, the cosine
    // of 45 degrees.
    return glm::normalize(engine::Quaternion(1.0f + d, c.x, c.y, c.z));
}

// Entry `id` of a skin list; an ID the list does not hold is content out of step with the skin tables, and
// keeps what is worn rather than dressing the walker in nothing.
template <class List>
bool Has(const List& list, int id, const char* what) {
    if (id >= 0 && id < static_cast<int>(list.size()) && list[static_cast<size_t>(id)]) return true;
    engine::Log::Warning(std::string("walker has no ") + what + " for skin " + std::to_string(id));
    return false;
}

bool SoundOn() {
    GameManager* gm = GameManager::TryInstance();
    return gm && gm->Setting.IsEnableSound;
}

}  // namespace

void PlayerController::Awake() {
    getAllComponent();
    addListener();
    // The playing walker lives in the first scene and walks every level.
    if (isMain && !transform->parent()) engine::DontDestroyOnLoad(gameObject);
    // The two messages differ only in case: "OnWin" brings the confetti, panel and sound, "onWin"
    // only sets state 2.
    RegisterMessage("OnWin", [this] { OnWin(); });
    RegisterMessage("onWin", [this] { onWin(); });
}

void PlayerController::getAllComponent() {
    animator = gameObject->GetComponent<engine::Animator>();
    particleWin1 = gameObject->GetComponentAt<engine::ParticleSystem>("ConfettiExplosionRainbow1");
    particleWin2 = gameObject->GetComponentAt<engine::ParticleSystem>("ConfettiExplosionRainbow2");
}

void PlayerController::addListener() {
    GameEventManager& bus = GameEventManager::Instance();
    bus.AddListener(EventID::UpdatePlayerSkin, {this, &PlayerController::SetSope});
    bus.AddListener(EventID::UpdatePlayerFoot, {this, &PlayerController::SetFoot});
    bus.AddListener(EventID::UpdatePlayerLine, {this, &PlayerController::SetLine});
    bus.AddListener(EventID::UpdatePlayerMoveSpeed, {this, &PlayerController::onUpdatePlayerMoveSpeed});
    bus.AddListener(EventID::UpdatePlayerMaxSpeed, {this, &PlayerController::onUpdatePlayerMaxSpeed});
    // Only the main walker is reset by PlayerInit. removeListener tests isMain again, so the flag
    // must not change between Awake and OnDestroy, or this listener could stay behind.
    if (isMain) bus.AddListener(EventID::PlayerInit, {this, &PlayerController::PlayerInit});
}

void PlayerController::removeListener() {
    GameEventManager& bus = GameEventManager::Instance();
    bus.RemoveListener(EventID::UpdatePlayerSkin, {this, &PlayerController::SetSope});
    bus.RemoveListener(EventID::UpdatePlayerFoot, {this, &PlayerController::SetFoot});
    bus.RemoveListener(EventID::UpdatePlayerLine, {this, &PlayerController::SetLine});
    bus.RemoveListener(EventID::UpdatePlayerMoveSpeed, {this, &PlayerController::onUpdatePlayerMoveSpeed});
    bus.RemoveListener(EventID::UpdatePlayerMaxSpeed, {this, &PlayerController::onUpdatePlayerMaxSpeed});
    if (isMain) bus.RemoveListener(EventID::PlayerInit, {this, &PlayerController::PlayerInit});
}

void PlayerController::OnDestroy() {
    removeListener();
}

void PlayerController::Start() {
    const PlayerData& player = GameManager::Instance().Player;
    GameEventManager& bus = GameEventManager::Instance();
    // Sent on the bus rather than set directly, so every walker listening at that moment changes
    // skin too.
    bus.Invoke(EventID::UpdatePlayerSkin, player.ShoeID);
    bus.Invoke(EventID::UpdatePlayerFoot, player.FootID);
    bus.Invoke(EventID::UpdatePlayerLine, player.LineID);
    if (!isMain) SetState(3);
}

void PlayerController::SetState(int state) {
    if (engine::Animator* a = animator.get()) a->SetInteger("State", state);
}

void PlayerController::Update() {
    if (!CanInput) return;
    const engine::Gesture* gesture = runtime().Get<engine::Input>().currentGesture();
    if (!gesture) return;
    if (gesture->type == engine::GestureType::TouchBegan) {
        curMoveRate = 0.0f;
        OnPlayerTouch();
    } else if (gesture->type == engine::GestureType::Drag) {
        // Drags add up: with Sensitivity at 5 a swipe of 20 adds 100. The clamp limits how long
        // the walker can coast: with A at 10, at most 210 fixed steps.
        curMoveRate = std::clamp(curMoveRate + gesture->swipe.x * Sensitivity, -kMaxDragSpeed, kMaxDragSpeed);
        OnPlayerTouch();
    }
}

void PlayerController::OnPlayerTouch() {
    UIManager& ui = UIManager::Instance();
    ui.HidePanel(UIPanelType::Main);
    ui.ShowPanel(UIPanelType::Progress, 106);
    GameManager::Instance().SetTouched();
}

void PlayerController::FixedUpdate() {
    const float dt = runtime().time.deltaTime;
    if (canMove) {
        if (AutoMove) {
            Walk(dt * AutoMoveRate, true);
            SetState(1);
        } else if (curMoveRate != 0.0f) {
            Walk(dt * curMoveRate, true);
            SetState(1);
        }
    }
    // The rate moves toward zero by A each fixed step and stops there instead of crossing over:
    // with A at 10, 25 goes to 15, 5, 0. This also runs while canMove is false, so speed drains
    // during a stop.
    if (curMoveRate >= 0.0f)
        curMoveRate = curMoveRate - A <= 0.0f ? 0.0f : curMoveRate - A;
    else
        curMoveRate = curMoveRate + A >= 0.0f ? 0.0f : curMoveRate + A;
}

void PlayerController::Walk(float target, bool isClamp) {
    // In a 0.02 s step a curMoveRate of 2100 arrives here as 42 and is cut to MaxMoveRate, 1.5 by
    // default; any rate above 75 therefore walks at the same top speed.
    if (isClamp) target = std::clamp(target, -MaxMoveRate, MaxMoveRate);
    const float delta = runtime().time.deltaTime;

    // The probe starts 10 above the walker, so it still finds ground that has risen over its feet,
    // and reaches 90 below. On a miss, height and tilt stay as they were.
    const Vector3 origin = transform->position() + Vector3(0.0f, 10.0f, 0.0f);
    if (auto hit = runtime().Get<engine::Physics>().Raycast(origin, Vector3(0, -1, 0), 100.0f, kGroundMask)) {
        transform->SetPosition(hit->point);
        transform->SetRotation(FromToRotation(transform->up(), hit->normal) * transform->rotation());
    }

    const float distance = target * delta * MoveRate;
    transform->Translate(transform->forward() * distance, engine::Space::Self);
    Normalized += distance / kCycleLength;
    if (engine::Animator* a = animator.get()) a->SetFloat("Progress", Normalized);

    if (engine::GameObject* end = goTEnd.get()) {
        // This is 1 at the marker. dic is the starting distance less 1, so a start 101 away gives
        // 1 - 101 / 100 = -0.01: listeners can get a value below 0.
        const float walked = 1.0f - glm::distance(transform->position(), end->transform->position()) / dic;
        GameEventManager::Instance().Invoke(EventID::PlayerMove, walked);
    } else {
        // On later levels PlayerInit came before the new scene: the marker it kept went with the old one.
        FindEndMarker();
    }
}

void PlayerController::FindEndMarker() {
    goTEnd = engine::GameObject::Find("T_end");
    if (!goTEnd) return;
    // Measured from kStartPosition, since the walker may already have moved when this runs;
    // PlayerInit measures from the same point.
    dic = glm::distance(kStartPosition, goTEnd->transform->position()) - 1.0f;
    MaxMoveRate = LevelMaxMoveRate();
}

float PlayerController::LevelMaxMoveRate() const {
    const engine::GameObject* end = goTEnd.get();
    // The marker's scene is asked, not the walker's, because the main walker can outlive the level
    // it walks.
    const engine::Scene* scene = end ? end->scene() : nullptr;
    if (scene) {
        auto it = scene->settings.find("MaxMoveRate");
        if (it != scene->settings.end() && it->is_number()) {
            const std::string why = WalkRateProblem(it->get<double>());
            if (why.empty()) return it->get<float>();
            engine::Log::Warning("Scenes/" + scene->name + ".json: " + why + "; the walker keeps its own");
        }
    }
    return sceneMaxMoveRate;
}

std::string PlayerController::WalkRateProblem(double rate) {
    // Both ends are allowed. Written as a test for the good range, it also refuses NaN, which
    // fails both comparisons.
    if (rate >= kMinWalkRate && rate <= kMaxWalkRate) return "";
    char text[160];
    std::snprintf(text, sizeof text, "MaxMoveRate %g is outside %g to %g, the rates a walker can finish at",
                  rate, kMinWalkRate, kMaxWalkRate);
    return text;
}

void PlayerController::PlayerInit(const EventInfo&) {
    canMove = true;
    CanInput = true;
    curMoveRate = 0.0f;
    transform->SetPosition(kStartPosition);
    AutoMove = false;
    SetState(0);
    if (engine::Animator* a = animator.get()) a->SetFloat("Progress", 0.0f);
    Normalized = 0.0f;
    goTEnd = engine::GameObject::Find("T_end");
    if (goTEnd) dic = glm::distance(transform->position(), goTEnd->transform->position()) - 1.0f;
    // Also undoes the 35 that "TAuto" set on the level before. Without a marker this is
    // sceneMaxMoveRate, until FindEndMarker reads the level's own.
    MaxMoveRate = LevelMaxMoveRate();
    if (auto* p = particleWin1.get()) p->Clear();
    if (auto* p = particleWin2.get()) p->Clear();
    if (auto* fall = gameObject->GetComponent<WalkerFall>()) fall->Reset();
}

void PlayerController::OnTriggerEnter(engine::Collider* other) {
    const engine::GameObject* obj = other->gameObject;
    if (obj->CompareTag("TEnd")) {
        // AutoMove may still be true here; FixedUpdate tests canMove first, so the walk ends, and
        // PlayerInit resets both.
        canMove = false;
        SetState(3);
        engine::Invoke(
            this, [this] { onWin(); }, 1.0f);
        if (AudioManager* audio = AudioManager::Am())
            if (engine::AudioSource* music = audio->MusicPlayer.get()) music->Stop();
    } else if (obj->CompareTag("TAuto")) {
        CanInput = false;
        AutoMove = true;
        MaxMoveRate = 35.0f;
        AutoMoveRate = 2100.0f;
        // The heel steps play on the music source but obey the sound switch; with sound off this
        // returns early and the level's loop keeps playing.
        if (!SoundOn()) return;
        AudioManager* audio = AudioManager::Am();
        if (!audio) return;
        if (engine::AudioSource* sound = audio->SoundPlayer.get()) sound->Stop();
        // The level's music gives way to the heel steps.
        if (LevelMusic::Playing()) audio->MusicPlayer->Stop();
        // LevelMusic leaves the source alone while this clip plays; the stop at "TEnd" hands it
        // back.
        audio->PlayMusic("heel");
        if (engine::AudioSource* music = audio->MusicPlayer.get()) music->loop = true;
    }
}

void PlayerController::onWin() {
    SetState(2);
}

void PlayerController::OnWin() {
    if (auto* p = particleWin1.get()) p->Play();
    if (auto* p = particleWin2.get()) p->Play();
    GameManager& gm = GameManager::Instance();
    if (gm.IsShowLottery && !gm.SpecialPrizePool.Datas.empty())
        UIManager::Instance().ShowPanel(UIPanelType::Lottery, 101);
    else
        UIManager::Instance().ShowPanel(UIPanelType::Win, 100);
    if (gm.Setting.IsEnableSound)
        if (AudioManager* audio = AudioManager::Am()) audio->PlaySound("success");
}

void PlayerController::onMove(const engine::Gesture& gesture) {
    if (!canMove) return;
    // No stepping back beyond z = -25, which is 11.5 behind the start; forward swipes still pass.
    if (transform->position().z <= -25.0f && gesture.swipe.x < 0.0f) return;
    Walk(gesture.swipe.x * 5.0f, true);
    SetState(1);
}

void PlayerController::SetSope(const EventInfo& e) {
    // All three lists are checked before anything changes, so a missing mesh can't leave a new
    // material on an old shoe. A negative ID is refused before the cast to size_t.
    const int raw = e.As<std::int32_t>();
    if (!Has(ShoeMaterial, raw, "shoe material") || !Has(LeftShoeMesh, raw, "left shoe mesh") ||
        !Has(RightShoeMesh, raw, "right shoe mesh"))
        return;
    const auto id = static_cast<size_t>(raw);
    if (auto* left = LeftSope.get()) {
        left->material = ShoeMaterial[id];
        left->sharedMesh = LeftShoeMesh[id];
    }
    if (auto* right = RightSope.get()) {
        right->material = ShoeMaterial[id];
        right->sharedMesh = RightShoeMesh[id];
    }
}

void PlayerController::SetFoot(const EventInfo& e) {
    const int id = e.As<std::int32_t>();
    if (!Has(FootMaterial, id, "foot material")) return;
    if (auto* left = Foot.get()) left->material = FootMaterial[static_cast<size_t>(id)];
    if (auto* right = RightFoot.get()) right->material = FootMaterial[static_cast<size_t>(id)];
    for (const auto& thigh : Thighs)
        if (thigh) thigh->material = FootMaterial[static_cast<size_t>(id)];
}

void PlayerController::SetLine(const EventInfo& e) {
    const int raw = e.As<std::int32_t>();
    if (!Has(LineMaterial, raw, "strap material") || !Has(LeftLineMesh, raw, "left strap mesh") ||
        !Has(RightLineMesh, raw, "right strap mesh"))
        return;
    const auto id = static_cast<size_t>(raw);
    if (auto* left = LeftLine.get()) {
        left->material = LineMaterial[id];
        left->sharedMesh = LeftLineMesh[id];
    }
    if (auto* right = RightLine.get()) {
        right->material = LineMaterial[id];
        right->sharedMesh = RightLineMesh[id];
    }
}

void PlayerController::onUpdatePlayerMoveSpeed(const EventInfo& e) {
    const float value = e.As<float>();
    engine::Log::Info("player move speed " + std::to_string(value));
    Sensitivity = value;
}

void PlayerController::onUpdatePlayerMaxSpeed(const EventInfo& e) {
    // FixedUpdate takes this off curMoveRate each step, so a larger value stops the walker sooner:
    // from 100, ten steps at 10 but five at 20.
    A = e.As<float>();
}

}  // namespace stompwalk
