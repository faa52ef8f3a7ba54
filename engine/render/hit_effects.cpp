/*
 * Keeps a list of flying bits, a shake and a flash, all timed by the run's unscaled clock. Splash
 * adds bits and starts the flash, Shake starts the shake, and Step, run in the Tweens phase and
 * within each splash, moves the bits and drops the expired ones. ShakeOffset and FlashAmount work
 * from the time since their start, so reading them changes nothing. New bits go at the back and
 * removal keeps the order, so Splash finds the oldest at the front.
 */
#include "engine/render/hit_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr float kGravity = 14.0f;
// Share of the fall speed a chunk keeps on each bounce, and of its sliding speed.
constexpr float kBounce = 0.35f;
constexpr float kSlide = 0.6f;
// Below this fall speed a bounce ends the chunk's flight.
constexpr float kSettleSpeed = 1.5f;
constexpr float kStepSeconds = 1.0f / 120.0f;

}  // namespace

float HitEffects::Bit::DrawSize() const {
    const float left = lifetime - age;
    // A chunk keeps its full size until its last half second; a droplet shrinks from birth, so one
    // of size 0.4 is drawn at 0.2 halfway through its life.
    const float shrink = chunk ? 0.5f : lifetime;
    return size * std::clamp(left / shrink, 0.0f, 1.0f);
}

float HitEffects::Bit::Alpha() const {
    if (chunk) return 1.0f;
    return std::clamp((lifetime - age) / (lifetime / 3.0f), 0.0f, 1.0f);
}

// steppedAt_ starts at the present time, so the first Step does not count time from before.
HitEffects::HitEffects(Runtime& rt) : rt_(rt), steppedAt_(rt.time.unscaledTime) {
    // In 32 bits: the generator's seed type is wider on the desktop than in the page.
    rng_.seed(static_cast<std::uint32_t>(rt.options.seed) * 2246822519u + 7u);
}

HitEffects& HitEffects::Instance() {
    return Runtime::Current().Get<HitEffects>();
}

float HitEffects::Random(float lo, float hi) {
    return UnitFloat(rng_) * (hi - lo) + lo;
}

void HitEffects::Splash(Vector3 at, float floorY, const std::vector<Vector4>& colors, float strength) {
    flashStart_ = rt_.time.unscaledTime;
    flashStrength_ = std::clamp(strength, 0.0f, 1.5f);
    // Must come before scene_ changes and before bits are added: it drops the bits of a scene no
    // longer active, and brings steppedAt_ up to now so the new bits are not aged by earlier time.
    Step();
    scene_ = rt_.scenes.activeScene();
    strength = std::clamp(strength, 0.2f, 2.0f);
    const int droplets = int(22 * strength), chunks = int(12 * strength);
    auto colour = [&](int i) {
        if (colors.empty()) return Vector4(1.0f);
        Vector4 c = colors[std::size_t(i) % colors.size()];
        c.a = 1.0f;
        return c;
    };
    // The oldest go first when the pool is full.
    const std::size_t incoming = std::size_t(droplets + chunks);
    // With 300 bits held and 34 coming, the first 14 go.
    if (bits_.size() + incoming > std::size_t(kMaxBits))
        bits_.erase(bits_.begin(), bits_.begin() + std::ptrdiff_t(std::min(
                                                       bits_.size(), bits_.size() + incoming - kMaxBits)));
    for (int i = 0; i < droplets + chunks; ++i) {
        Bit b;
        b.chunk = i >= droplets;
        const float a = Random(0.0f, 6.2831853f);
        const float out = Random(0.35f, 1.0f) * (b.chunk ? 4.5f : 7.0f) * std::sqrt(strength);
        const float up = Random(0.5f, 1.0f) * (b.chunk ? 6.0f : 9.0f) * std::sqrt(strength);
        b.position = at + Vector3(std::cos(a), 0.0f, std::sin(a)) * Random(0.1f, 0.6f);
        b.velocity = {std::cos(a) * out, up, std::sin(a) * out};
        b.spin = {Random(-540.0f, 540.0f), Random(-540.0f, 540.0f), Random(-540.0f, 540.0f)};
        b.rotation = {Random(0.0f, 360.0f), Random(0.0f, 360.0f), Random(0.0f, 360.0f)};
        b.color = colour(i);
        b.size = b.chunk ? Random(0.22f, 0.42f) : Random(0.25f, 0.5f);
        b.lifetime = b.chunk ? Random(1.8f, 2.6f) : Random(0.45f, 0.75f);
        // Height at which a chunk's centre rests: size 0.4 over a floor at 0 stops at 0.2.
        b.floorY = floorY + b.size * 0.5f;
        bits_.push_back(b);
    }
}

void HitEffects::Shake(float strength) {
    const double now = rt_.time.unscaledTime;
    // A hit while shaking keeps the stronger of what is left and what comes.
    float left = 0.0f;
    // A shake of 1 has 0.5 left after 0.08 seconds, so a new hit of 0.3 is raised to 0.5 and runs
    // for the full kShakeSeconds.
    if (shakeStart_ >= 0.0 && now - shakeStart_ < kShakeSeconds)
        left = shakeStrength_ * float(1.0 - (now - shakeStart_) / kShakeSeconds);
    shakeStrength_ = std::max(left, std::clamp(strength, 0.0f, 2.0f));
    shakeStart_ = now;
}

Vector3 HitEffects::ShakeOffset() const {
    const double t = rt_.time.unscaledTime - shakeStart_;
    if (shakeStart_ < 0.0 || t < 0.0 || t >= kShakeSeconds) return Vector3(0.0f);
    const float fade = float(1.0 - t / kShakeSeconds);
    // A few pixels at the walker's distance for an ordinary crush, more for a burst.
    const float amp = 0.3f * shakeStrength_ * fade;
    // Two unrelated wobbles, slow enough that frames at 30 a second catch them, fast enough for a jolt.
    const float tf = float(t);
    return {amp * std::sin(tf * 55.0f + 0.6f), amp * 0.8f * std::sin(tf * 43.0f + 1.9f), 0.0f};
}

float HitEffects::FlashAmount() const {
    const double t = rt_.time.unscaledTime - flashStart_;
    if (flashStart_ < 0.0 || t < 0.0 || t >= kFlashSeconds) return 0.0f;
    return flashStrength_ * float(1.0 - t / kFlashSeconds);
}

void HitEffects::Step() {
    const double now = rt_.time.unscaledTime;
    // scene_ is only compared, never dereferenced; null switches this test off until the next
    // splash.
    if (scene_ && rt_.scenes.activeScene() != scene_) {
        bits_.clear();
        scene_ = nullptr;
    }
    float dt = float(now - steppedAt_);
    // Moves on even when there are no bits, or idle time would count against the next splash.
    steppedAt_ = now;
    if (dt <= 0.0f || bits_.empty()) return;
    // After a longer stall the rest of the time is dropped, which holds the loop to about 30
    // steps.
    dt = std::min(dt, 0.25f);
    while (dt > 0.0f) {
        const float h = std::min(dt, kStepSeconds);
        dt -= h;
        for (Bit& b : bits_) {
            b.age += h;
            if (b.settled) continue;
            b.velocity.y -= kGravity * (b.chunk ? 1.0f : 0.6f) * h;
            b.position += b.velocity * h;
            b.rotation += b.spin * h;
            // Droplets have no floor and fall past it.
            if (!b.chunk || b.position.y > b.floorY) continue;
            b.position.y = b.floorY;
            // A chunk landing at 6 rebounds at 2.1, then at about 0.7, and its next landing is
            // slow enough to settle.
            if (-b.velocity.y < kSettleSpeed) {
                b.settled = true;
                b.velocity = Vector3(0.0f);
                // Lies flat on a face.
                b.rotation = {0.0f, b.rotation.y, 0.0f};
                continue;
            }
            b.velocity = {b.velocity.x * kSlide, -b.velocity.y * kBounce, b.velocity.z * kSlide};
            b.spin *= 0.5f;
        }
    }
    std::erase_if(bits_, [](const Bit& b) { return b.age >= b.lifetime; });
}

void HitEffects::Clear() {
    bits_.clear();
    shakeStart_ = -1.0;
}

bool HitEffects::animating() const {
    if (!bits_.empty()) return true;
    return shakeStart_ >= 0.0 && rt_.time.unscaledTime - shakeStart_ < kShakeSeconds;
}

void HitEffects::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Tweens) Step();
}

}  // namespace engine
