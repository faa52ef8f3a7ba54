/*
 * Turns a shoe's trigger contacts into a lost level or a footprint, told apart by the tag of the
 * object touched. A pitfall contact counts only while the walker takes input: it shows the loss
 * panel, shuts input off, starts the fall and soon stops the trapdoor. A contact with the track
 * uses up one of the footprints left on the shoe.
 */
#include "gameplay/shoe_controller.h"

#include "core/object_pool.h"
#include "core/ui_manager.h"
#include "engine/anim/timeline.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/routine/routines.h"
#include "gameplay/player_controller.h"
#include "gameplay/walker_fall.h"

namespace stompwalk {

namespace {
constexpr float kPrintLift = 0.02f;
}

void ShoeController::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* obj = other->gameObject;
    if (obj->CompareTag("Pitfall")) {
        engine::GameObject* walkerObj = engine::GameObject::Find(PlayerController::kName);
        PlayerController* walker = walkerObj ? walkerObj->GetComponent<PlayerController>() : nullptr;
        // Input is cleared below on the first hit, so a second contact, such as the other shoe in
        // the same hole, ends here and the loss runs once.
        if (!walker || !walker->CanInput) return;
        engine::GameObject* pit = obj->parent();
        // The tagged object is the hole; the timeline sits on its parent.
        playable = pit ? pit->GetComponent<engine::Timeline>() : nullptr;
        UIManager::Instance().ShowPanel(UIPanelType::Loss, 110);
        walker->CanInput = false;
        walker->canMove = false;
        if (auto* fall = walkerObj->GetComponent<WalkerFall>()) fall->Begin(obj->transform->position());
        // The trapdoor swings on a moment longer, then holds open over the fallen shoe.
        engine::Invoke(
            this,
            [this] {
                if (engine::Timeline* t = playable.get()) t->Stop();
            },
            0.1f);
    } else if (obj->CompareTag("T") && FeetCount > 0) {
        PrintFootprint();
    }
}

void ShoeController::PrintFootprint() {
    engine::GameObject* print = ObjectPool::Instance().GetObj(IsLeft ? "Lfeet" : "Rfeet", "ObjectPool");
    if (print) {
        engine::Vector3 at = transform->position() + engine::Vector3(0.2f, -0.6f, -1.3f);
        // The print lies on the track under it (a fixed height would float it above a track lower than that).
        at.y = kPrintLift;
        // The ray runs from y = 10.02 down to -19.98. With no hit the print stays at 0.02.
        if (auto hit = runtime().Get<engine::Physics>().Raycast(at + engine::Vector3(0, 10, 0),
                                                                engine::Vector3(0, -1, 0), 30.0f,
                                                                PlayerController::kGroundMask))
            at.y = hit->point.y + kPrintLift;
        print->transform->SetPosition(at);
    }
    // Counted down even when the pool gives no print.
    FeetCount -= 1;
}

}  // namespace stompwalk
