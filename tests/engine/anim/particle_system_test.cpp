// ParticleSystem: a burst on Play, the end of a one-shot system, looping, Stop and Clear.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// With a variation of 0, all 10 particles live exactly 0.25 s, which makes the counts below exact.
ParticleSystem* MakeConfetti(bool loop) {
    auto* ps = GameObject::New("ConfettiExplosionRainbow1")->AddComponent<ParticleSystem>();
    ps->duration = 0.5f;
    ps->loop = loop;
    ps->burst = {.count = 10, .speed = 4.0f, .lifetime = 0.25f, .variation = 0.0f};
    return ps;
}

TEST(ParticleSystem, OneShotStopsAfterItsDurationAndLoopingGoesOn) {
    for (bool loop : {false, true}) {
        test::Headless h;
        ParticleSystem* ps = MakeConfetti(loop);
        EXPECT_FALSE(ps->isPlaying());
        ps->Play();
        EXPECT_TRUE(ps->isPlaying());
        // The burst is thrown by Play itself, before any frame has run.
        EXPECT_EQ(ps->particleCount(), 10);
        h.Step(1, 0.125f);
        EXPECT_EQ(ps->particleCount(), 10);
        // At 0.625 s: past the duration (0.5 s) and the first burst's life (0.25 s).
        h.Step(4, 0.125f);
        EXPECT_EQ(ps->isPlaying(), loop) << "loop " << loop;
        EXPECT_EQ(ps->isEmitting(), loop);
        // The looping system throws again at 0.5 s; those particles are 0.125 s old at 0.625 s, so
        // the count is 10 and not 20, the first burst being dead.
        EXPECT_EQ(ps->particleCount(), loop ? 10 : 0) << "loop " << loop;
        h.Step(8, 0.125f);
        EXPECT_EQ(ps->isPlaying(), loop);
    }
}

TEST(ParticleSystem, ParticlesFlyAndFall) {
    test::Headless h;
    auto* obj = GameObject::New("spark");
    obj->transform->SetLocalPosition(Vector3(0, 10, 0));
    auto* ps = obj->AddComponent<ParticleSystem>();
    // No starting speed and a single starting point, so only falling can move the particles, and
    // they outlive the 0.5 s stepped below.
    ps->burst = {.count = 20, .speed = 0.0f, .lifetime = 2.0f, .shape = ParticleShape::Point};
    ps->Play();
    obj->transform->SetLocalPosition(Vector3(100, 10, 0));  // they stay where they were thrown
    h.Step(2, 0.25f);
    for (const Particle& p : ps->particles()) {
        EXPECT_FLOAT_EQ(p.position.x, 0.0f);
        EXPECT_LT(p.position.y, 10.0f - 1.0f);
    }
}

TEST(ParticleSystem, StopLetsParticlesLiveOutAndClearRemovesThem) {
    test::Headless h;
    ParticleSystem* ps = MakeConfetti(true);
    ps->Play();
    ps->Stop();
    // Playing ends at once, although the particles already thrown are still there.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 10);
    h.Step(1, 0.125f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    // One second is twice the duration, so a system still looping would have thrown a new burst by
    // now.
    h.Step(8, 0.125f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, PlayReachesChildSystemsAndThePoolIsBounded) {
    test::Headless h;
    ParticleSystem* ps = MakeConfetti(false);
    auto* child = ps->gameObject->CreateChild("sparks")->AddComponent<ParticleSystem>();
    // The limit is set before Play, since the burst is thrown there: 50 are asked for and 4 are
    // made.
    child->maxParticles = 4;
    child->burst.count = 50;
    // Only the parent is started; the child has to be reached through the hierarchy.
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 4);
}

}  // namespace
