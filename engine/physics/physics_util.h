#pragma once
// Helpers shared by the Bullet side of the physics world; included by this folder's .cpp files only.
#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {

// Bullet multiplies the frictions of the two sides: two of these meet at 0.6, the usual default of a pair.
inline constexpr float kFriction = 0.7746f;
// Round shapes would roll for ever on a flat track and never come to rest.
inline constexpr float kRollingFriction = 0.05f;
inline constexpr float kMinSize = 1e-4f;
inline constexpr float kMinMass = 1e-4f;
inline constexpr float kMargin = 0.04f;
// How far below the lowest collider a dynamic body has fallen off everything.
inline constexpr float kFallDepth = 100.0f;
// How many steps a body sleeps in Bullet before it is still (see World::ToStill).
inline constexpr int kStillSteps = 25;
// How far around a box the world looks for still bodies that what moves may reach: Bullet's contact
// threshold with room to spare.
inline constexpr float kReach = 0.05f;
// A dynamic body no bigger than this across (half its box) is a loose piece: a fragment, a coin, a key cap.
inline constexpr float kPieceHalfSize = 0.5f;
// Bullet puts a body to sleep once it has been nearly still (its sleeping thresholds) for two seconds; a
// piece that has landed sleeps after this long instead. Slow pieces cost most of a level's physics.
inline constexpr float kPieceSleepDelay = 0.5f;

// How many steps in a row a loose piece is out of the view before it pauses, and how far out of it its box
// must be: the camera moves a little between the view the world is given and the picture drawn.
inline constexpr int kUnseenSteps = 10;
inline constexpr float kViewMargin = 2.0f;

inline btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion Glm(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
    // Signed: a mirrored matrix has a negative x.
    Vector3 scale;
};

inline Pose Decompose(const Matrix4& m) {
    const Vector3 c0(m[0]), c1(m[1]), c2(m[2]);
    Vector3 s(glm::length(c0), glm::length(c1), glm::length(c2));
    if (glm::dot(glm::cross(c0, c1), c2) < 0.0f) s.x = -s.x;
    const auto axis = [](const Vector3& c, float len, const Vector3& fallback) {
        return std::fabs(len) > 1e-12f ? c / len : fallback;
    };
    const glm::mat3 r(axis(c0, s.x, {1, 0, 0}), axis(c1, s.y, {0, 1, 0}), axis(c2, s.z, {0, 0, 1}));
    return {Vector3(m[3]), glm::normalize(glm::quat_cast(r)), s};
}

// World placement of a collider's shape: its object's rotation, at its scaled centre.
inline btTransform ShapeTransform(const Matrix4& m, const Vector3& center, const Quaternion& rotation) {
    return btTransform(Bt(rotation), Bt(Vector3(m * Vector4(center, 1.0f))));
}

inline std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const Vector3& signedScale) {
    const Vector3 sc = glm::abs(signedScale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 half = glm::max(glm::abs(s.size) * sc * 0.5f, Vector3(kMinSize));
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(kMargin, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}), kMinSize));
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const float across = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
            const float r = std::max(std::fabs(s.radius) * across, kMinSize);
            const float cylinder = std::max(std::fabs(s.height) * sc[axis], 2.0f * r) - 2.0f * r;
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

inline const Entry* EntryOf(const btCollisionObject* o) {
    return o ? static_cast<const Entry*>(o->getUserPointer()) : nullptr;
}

// The collider behind a contact or ray hit: a bare collider itself, or the part of a body at `child`.
inline ColliderEntry* Resolve(const Entry* e, int child) {
    if (!e->isBody) return const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(e));
    const auto& parts = static_cast<const BodyEntry*>(e)->parts;
    if (parts.empty()) return nullptr;
    return child >= 0 && child < static_cast<int>(parts.size()) ? parts[child] : parts[0];
}

inline bool InMask(const ColliderEntry& c, int mask) {
    const int layer = c.collider->gameObject->layer;
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

template <class T>
void EraseOne(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

inline bool ById(const Entry* a, const Entry* b) {
    return a->id < b->id;
}

inline const BodyEntry* BodyOf(const Entry* e) {
    return e->isBody ? static_cast<const BodyEntry*>(e) : static_cast<const ColliderEntry*>(e)->body;
}

}  // namespace engine::physics_detail
