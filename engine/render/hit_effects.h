#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

// The picture's answer to a hit, around whatever the game itself does: a splash of droplets and chunky bits
// in the colours of what was hit, and a short shake of the view. Nothing here touches an object, a body or
// the game's random numbers; the renderer draws the bits and shakes only its own view matrix. It runs on
// unscaled time, stepped in each frame's Tweens phase with the other things on a clock of their own, so
// that the renderer only reads it.
class HitEffects : public RuntimeService {
  public:
    explicit HitEffects(Runtime& rt);

    static HitEffects& Instance();

    // A droplet flies and fades; a chunk falls, bounces on the floor it was thrown over and settles, then
    // shrinks away.
    struct Bit {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        Vector3 spin{0.0f};
        // Euler degrees.
        Vector3 rotation{0.0f};
        Vector4 color{1.0f};
        float size = 0.2f;
        float floorY = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        bool chunk = false;
        bool settled = false;
        // What the renderer draws: size, shrinking over the last part of its life.
        float DrawSize() const;
        // Droplet opacity, fading over its last third.
        float Alpha() const;
    };

    // Throws a splash from `at` over a floor at height `floorY`; `strength` 1 is an ordinary crush. Empty
    // `colors` throw white.
    void Splash(Vector3 at, float floorY, const std::vector<Vector4>& colors, float strength = 1.0f);
    // Starts (or strengthens) a shake of the view; 1 is a heavy hit.
    void Shake(float strength = 1.0f);
    // Offset of the view in camera space now: a few tenths of a unit, dying within kShakeSeconds.
    Vector3 ShakeOffset() const;
    // How much of a hit's flash shows now: the splash's strength at the hit, falling to 0 over
    // kFlashSeconds. The picture's owner draws it (the level's HUD whitens the screen by it).
    float FlashAmount() const;

    // Advances everything to the run's unscaled time; repeated calls at the same time do nothing.
    void Step();
    void Clear();

    const std::vector<Bit>& bits() const { return bits_; }
    // Something is moving or fading, or the view is shaking: the picture changes from frame to frame.
    bool animating() const;

    static constexpr int kMaxBits = 320;
    static constexpr double kShakeSeconds = 0.16;
    static constexpr double kFlashSeconds = 0.12;

    void OnPhase(FramePhase phase) override;

  private:
    float Random(float lo, float hi);

    Runtime& rt_;
    std::vector<Bit> bits_;
    double steppedAt_ = 0.0;
    double shakeStart_ = -1.0;
    float shakeStrength_ = 0.0f;
    double flashStart_ = -1.0;
    float flashStrength_ = 0.0f;
    // The scene the bits were thrown in: a load sweeps them away.
    const void* scene_ = nullptr;
    std::minstd_rand rng_;
};

}  // namespace engine
