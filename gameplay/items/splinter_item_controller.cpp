/*
 * Breaks an item's first child at a single shoe contact, with the force, piece count and sound
 * picked by `ID`. Awake finds the child and sizes the trigger; OnTriggerEnter admits one shoe
 * while that child is still there and active, then hands over to Shatter. Shatter runs the
 * flavour's own effects, loads its settings into the fracture controller, gives the feedback and
 * only then breaks the child.
 */
#include "gameplay/items/splinter_item_controller.h"

#include "core/game_manager.h"
#include "core/score_popups.h"
#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/fracture.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"

namespace stompwalk {
namespace {

struct Flavour {
    float radius;
    float force;
    int fragments;
    const char* sound;
};

// Diamond leaves the switch to share the final return, so an `ID` outside the enum also shatters
// with the diamond's values.
Flavour FlavourOf(ItemID id) {
    switch (id) {
        case ItemID::Candy:
            return {0.1f, 0.1f, 15, "lighter"};
        case ItemID::Ice:
            return {0.001f, 0.0001f, 10, "diamond"};
        case ItemID::Lighter:
            return {5.0f, 30.0f, 50, "lighter"};
        case ItemID::Diamond:
            break;
    }
    return {5.0f, 30.0f, 50, "diamond"};
}

}  // namespace

void SplinterItemController::Awake() {
    if (transform->childCount() > 0) goMesh = transform->GetChild(0)->gameObject;
    CheckParts({{"first child to shatter", bool(goMesh)}});
    FitTrigger(Offset + kReach);
}

// Returns null after a warning when the child has no particle system; callers test the result
// before Play, so a missing effect doesn't stop the shatter.
engine::ParticleSystem* SplinterItemController::Particle(const char* child) {
    auto* system = gameObject->GetComponentAt<engine::ParticleSystem>(child);
    if (!system) engine::Log::Warning(name() + ": no particle system on \"" + child + "\"");
    return system;
}

void SplinterItemController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFrist) return;
    // A mesh given to Destroy is as good as gone, though its handle reads it until the frame ends.
    if (!goMesh || goMesh->isDestroying() || !goMesh->activeSelf()) return;
    // Cleared before anything that could fail, so that no later entry pays the diamond again.
    isFrist = false;
    Shatter(other);
}

void SplinterItemController::Shatter(engine::Collider* shoe) {
    const Flavour flavour = FlavourOf(ID);
    engine::Fracture* fracture = engine::Fracture::Find();
    if (fracture) {
        fracture->radius = 5.0f;
        fracture->force = 30.0f;
        fracture->fragmentCount = 50;
    }

    bool pulse = true;
    bool sound = true;
    switch (ID) {
        case ItemID::Diamond:
            GameManager::Instance().AddLevelScore(kDiamondScore);
            ScorePopups::Instance().Add(transform->position(), kDiamondScore);
            if (!Material.empty()) {
                // The material must be swapped before FractureObject runs for the pieces to show
                // it. If the renderer or the named material is missing, the diamond breaks in its
                // current look.
                auto* look = goMesh->GetComponent<engine::MeshRenderer>();
                auto& assets = runtime().Get<engine::RenderAssets>();
                if (look && assets.HasMaterial(Material)) look->material = assets.GetMaterial(Material);
            }
            // With `IsEmoji` set, the diamond skips both pulse and sound and takes the smaller
            // splash, but the score above is still paid.
            pulse = sound = !IsEmoji;
            break;
        case ItemID::Lighter:
            particle1 = Particle("CartoonyFightAction2");
            particle2 = Particle("CartoonyBodySlam");
            PushWalker(shoe, kPushBack);
            if (particle1) particle1->Play();
            if (particle2) particle2->Play();
            break;
        case ItemID::Candy:
            particle1 = Particle("SoftBodySlam");
            PushWalker(shoe, kPushBack);
            if (particle1) particle1->Play();
            break;
        case ItemID::Ice:
            // Ice drops the pulse but keeps its sound, so it splashes at 0.6 and plays "diamond".
            pulse = false;
            break;
    }
    // The controller is found in the scene rather than owned here, so its settings are written
    // before each break: candy, for example, sets radius 0.1, force 0.1 and 15 fragments.
    if (fracture) {
        fracture->radius = flavour.radius;
        fracture->force = flavour.force;
        fracture->fragmentCount = flavour.fragments;
    }
    Splash(pulse ? 1.0f : 0.6f);
    if (pulse) Pulse();
    if (sound) PlaySound(flavour.sound);

    if (fracture) {
        fracture->FractureObject(goMesh.get());
    } else {
        // A level without a fracture controller still loses the item rather than keeping it whole.
        engine::Log::Warning(name() + ": no fracture controller in the scene");
        goMesh->SetActive(false);
    }
    EmojiBurst();
}

}  // namespace stompwalk
