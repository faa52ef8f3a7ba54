/*
 * Simulates particle bursts in world space. Play starts a pass and throws the burst through Emit;
 * Update then ages and moves the particles and starts further passes when looping. Particles are
 * moved before the playing flag is looked at, so they live out their time after Stop. Random draws
 * come from one generator seeded in Awake, so adding or reordering a draw changes the particles
 * that follow.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
const Vector3 kGravity(0.0f, -9.81f, 0.0f);
}

void ParticleSystem::Awake() {
    // Seeded from the run and the object, so that the same run throws the same particles.
    // In 32 bits: the generator's seed type is wider on the desktop than in the page.
    rng_.seed(static_cast<std::uint32_t>(runtime().options.seed) * 2654435761u + StableHash(name()));
    // Seeding must come first, because Play draws the burst at once. Children are left out, as
    // each decides in its own Awake.
    if (playOnAwake) Play(false);
}

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
    if (!withChildren || !gameObject) {
        fn(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>())
        fn(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // A system that has stopped emitting but still has live particles does restart, adding a
        // new burst to the old ones.
        if (ps.playing_ && ps.emitting_) return;
        ps.playing_ = ps.emitting_ = true;
        ps.time_ = 0.0f;
        ps.Emit(ps.burst.count);
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.playing_ = ps.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

float ParticleSystem::Random01() {
    return UnitFloat(rng_);
}

Vector3 ParticleSystem::RandomInSphere() {
    // Points of the cube outside the unit ball are thrown away, which keeps the spread even. About
    // 52% are accepted, so two tries are typical.
    for (;;) {
        // Braces: the draws go to x, y, z in that order with every compiler.
        const Vector3 p{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

void ParticleSystem::Emit(int count) {
    if (!gameObject) return;
    const ParticleBurst& b = burst;
    // With 250 alive and a limit of 256, a burst of 30 makes only 6.
    const int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    if (particles_.capacity() < size_t(maxParticles)) particles_.reserve(size_t(std::max(maxParticles, 0)));
    const Transform& t = *transform;
    for (int i = 0; i < count; ++i) {
        Vector3 at(0.0f), dir(0.0f, 1.0f, 0.0f);
        switch (b.shape) {
            case ParticleShape::Point:
                dir = RandomInSphere();
                break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere:
                at = RandomInSphere() * b.radius;
                dir = RandomInSphere();
                // Mirroring the lower half upward keeps every draw usable.
                if (b.shape == ParticleShape::Hemisphere) {
                    at.y = std::fabs(at.y);
                    dir.y = std::fabs(dir.y);
                }
                break;
            case ParticleShape::Cone: {
                const float turn = Random01() * 6.2831853f;
                // The square root spreads starts evenly over the disc: a draw of 0.25 gives half
                // the radius, which encloses a quarter of the area. The same value sets the tilt,
                // so particles from the centre fly straight up and those at the rim lean by the
                // full angle.
                const float r = std::sqrt(Random01());
                const float tilt = std::tan(b.angle * kDeg2Rad) * r;
                at = Vector3(std::cos(turn), 0.0f, std::sin(turn)) * (b.radius * r);
                dir = Vector3(std::cos(turn) * tilt, 1.0f, std::sin(turn) * tilt);
                break;
            }
            case ParticleShape::Circle: {
                const float turn = Random01() * 6.2831853f;
                dir = Vector3(std::cos(turn), 0.0f, std::sin(turn));
                at = dir * b.radius;
                break;
            }
            case ParticleShape::Box:
                at = (Vector3{Random01(), Random01(), Random01()} * 2.0f - 1.0f) * b.radius;
                break;
        }
        // Normalizing a vector of almost no length would give unusable numbers, so such a particle
        // flies up.
        if (glm::dot(dir, dir) < 1e-6f) dir = Vector3(0.0f, 1.0f, 0.0f);
        // One factor serves speed, size and lifetime, so slower particles are also smaller and die
        // sooner. With variation 0.3, a draw of 0.5 gives 0.85.
        const float scale = 1.0f - b.variation * Random01();
        Particle p;
        p.position = t.TransformPoint(at);
        p.velocity = t.TransformDirection(glm::normalize(dir)) * (b.speed * scale);
        // The modulo keeps the index inside the palette if the product rounds up to its size.
        p.color =
            b.palette.empty() ? b.color : b.palette[size_t(Random01() * b.palette.size()) % b.palette.size()];
        p.size = b.size * scale;
        p.lifetime = b.lifetime * scale;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = runtime().time.deltaTime;
    const Vector3 fall = kGravity * (gravityModifier * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays put so that the moved one is also updated this frame.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    if (emitting_) {
        time_ += dt;
        if (time_ >= duration) {
            if (loop && duration > 0.0f) {
                // The overshoot carries into the next pass: 1.05 s of a 1 s duration continues at
                // 0.05. A frame spanning several passes still throws one burst.
                time_ = std::fmod(time_, duration);
                Emit(burst.count);
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
