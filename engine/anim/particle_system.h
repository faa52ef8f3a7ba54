#pragma once
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Where particles start and which way they fly, in the emitter's own axes. The cone opens upward (+y).
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Circle, Box };

// One burst of particles; colours are RGBA in 0..1.
struct ParticleBurst {
    int count = 30;
    Vector4 color{1.0f};
    // When not empty, each particle takes one of these colours instead of `color` (confetti).
    std::vector<Vector4> palette{};
    // Units per second, seconds, world units.
    float speed = 5.0f;
    float lifetime = 1.0f;
    float size = 0.3f;
    // Each particle's speed, lifetime and size are scaled by its own random factor in [1 − variation, 1].
    float variation = 0.3f;
    ParticleShape shape = ParticleShape::Sphere;
    // Radius of the sphere, hemisphere, cone base and circle; half the side of the box.
    float radius = 0.5f;
    // Half-angle of the cone, degrees.
    float angle = 25.0f;
};

// Particles live in world space: they stay where they were thrown when the emitter moves.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Vector4 color{1.0f};
    float size = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
};

// A burst effect with a small fixed pool of particles, simulated cheaply (velocity and gravity) so that a
// renderer has something to draw. Play throws `burst` at once, and again at the start of each pass of
// `duration` when looping. A one-shot system stops emitting when its duration ends and stops playing once
// its last particle has died; Stop stops emitting at once and lets the particles live out.
class ParticleSystem : public Component {
  public:
    ParticleBurst burst;
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    // Times the world's gravity (0, −9.81, 0).
    float gravityModifier = 1.0f;
    // Particles beyond this many alive are not made.
    int maxParticles = 256;

    // Play, Stop and Clear also act on the particle systems below this one unless `withChildren` is false.
    // Play on a system that is still emitting does nothing.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Throws `count` particles of `burst` now.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds since Play, within the current pass.
    float time() const { return time_; }

    void Awake() override;
    void Update() override;

  private:
    template <class Fn>
    void ForEach(bool withChildren, Fn&& fn);
    float Random01();
    Vector3 RandomInSphere();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
    // Its own generator: drawing effect particles must not shift the game's random numbers.
    std::minstd_rand rng_;
};

}  // namespace engine
