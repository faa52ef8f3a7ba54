#include "gameplay/items/colorball_controller.h"

#include "core/object_pool.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/routine/routines.h"

namespace stompwalk {

void ColorballController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void ColorballController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    engine::Transform* fire = transform->Find("FirePos");
    firePos = fire ? fire->gameObject : nullptr;
    CheckParts({{"point cache", bool(deformer)}, {"child \"FirePos\"", bool(firePos)}});
}

void ColorballController::boom() {
    EmojiBurst();
    PlaySound("colorball");
    // A burst: a harder jolt than a squash.
    Splash(kBurstStrength);
    Pulse();
    engine::StartRoutine(this, createBall());
}

engine::Routine ColorballController::createBall() {
    engine::Random& random = runtime().random;
    const engine::Time& time = runtime().time;
    // Each ball is due 0.05 s after the one before it, counted from the first, so that frames that do not
    // divide 0.05 s make no drift: the ninth leaves 0.4 s after the first at any frame rate.
    const double start = time.time;
    for (int i = 0; i < kBalls; ++i) {
        const double due = start + kBallInterval * i;
        if (time.time < due) co_await engine::WaitForSeconds{static_cast<float>(due - time.time)};
        engine::GameObject* ball = ObjectPool::Instance().GetObj("ball", "ObjectPool");
        if (!ball || !firePos) continue;
        ball->transform->SetPosition(firePos->transform->position());
        // Drawn one after the other: the order is part of a seeded run.
        const int a = random.Range(-10, 10);
        const int b = random.Range(-10, 10);
        if (auto* body = ball->GetComponent<engine::Rigidbody>())
            body->SetVelocity(engine::Vector3(kBallSpeed, static_cast<float>(a), static_cast<float>(b)));
        if (auto* look = ball->GetComponent<engine::MeshRenderer>(); look && MaterialBall)
            look->material = MaterialBall;
    }
}

void ColorballController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    TakeBaseline(ShoeHeight(other));
}

void ColorballController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - Offset;
    float p = Progress(d);
    if (isFirst1) PressDeeper(d, p, deformer->time);
    // Compared in single precision, and also after the first pressing has ended.
    if (p >= 0.8f && ReachEnd()) boom();
}

void ColorballController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(deformer->time, 0.99);
}

}  // namespace stompwalk
