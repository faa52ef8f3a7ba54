// Ray casts: Bullet's broadphase and the trees of still and unseen bodies give the candidates, cut exactly.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {

namespace {

// Where a segment from `from` to `to` first enters a box, as a fraction of the segment, with the face's
// normal. Bullet's convex casts (subsimplex and GJK alike) stop within a tolerance that grows with the
// shape, so on a track-long box points land off the face, normals tilt and rays slip past: boxes are cut
// exactly instead, in double. A segment that starts inside misses, as Bullet's casts do; one that starts on
// a face hits it at 0.
bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to,
            double& fraction, btVector3& normal) {
    const btMatrix3x3& basis = t.getBasis();
    double a[3], d[3];
    for (int i = 0; i < 3; ++i) {
        // Along the box's axis i: the column i of its rotation.
        double pa = 0.0, pd = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double axis = basis[k][i];
            pa += axis * (double(from[k]) - double(t.getOrigin()[k]));
            pd += axis * (double(to[k]) - double(from[k]));
        }
        a[i] = pa;
        d[i] = pd;
    }
    double nearest = -std::numeric_limits<double>::infinity();
    double farthest = std::numeric_limits<double>::infinity();
    int face = -1;
    double side = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double h = half[i];
        if (d[i] == 0.0) {
            if (std::fabs(a[i]) > h) return false;
            continue;
        }
        // Entering through the face that looks against the ray.
        const double s = d[i] > 0.0 ? -1.0 : 1.0;
        const double enter = (s * h - a[i]) / d[i];
        const double leave = (-s * h - a[i]) / d[i];
        if (enter > nearest) {
            nearest = enter;
            face = i;
            side = s;
        }
        farthest = std::min(farthest, leave);
    }
    if (face < 0 || nearest < 0.0 || nearest > 1.0 || nearest > farthest) return false;
    fraction = nearest;
    normal = basis.getColumn(face) * btScalar(side);
    return true;
}

// The nearest solid collider in the mask along a segment. Bullet's broadphase finds the candidates; each
// box is cut by RayBox, the round shapes by Bullet's GJK cast, which is close enough at their sizes. Parts
// of a compound body are tested one by one, each answering for its own layer.
struct RayQuery : btBroadphaseRayCallback {
    RayQuery(const btVector3& from, const btVector3& to, int mask) : from(from), to(to), mask(mask) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(to - from);
    }

    btVector3 from, to;
    int mask;
    double fraction = 1.0;
    btVector3 normal{0, 1, 0};
    ColliderEntry* hit = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        // Bullet's single-object ray test takes a non-const object; it does not change it.
        Visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    void Visit(btCollisionObject* object) {
        const Entry* e = EntryOf(object);
        if (!e) return;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& t = object->getWorldTransform();
        if (e->isBody && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(*object, *compound->getChildShape(i), t * compound->getChildTransform(i), Resolve(e, i));
        } else if (!e->isBody || !static_cast<const BodyEntry*>(e)->parts.empty()) {
            Test(*object, *shape, t, Resolve(e, -1));
        }
    }

    void Test(btCollisionObject& object, const btCollisionShape& shape, const btTransform& t,
              ColliderEntry* c) {
        if (!c || c->trigger || !InMask(*c, mask)) return;
        double f = 0.0;
        btVector3 n;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            if (!RayBox(t, half, from, to, f, n) || f >= fraction) return;
        } else {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            cb.m_closestHitFraction = btScalar(fraction);
            btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                            btTransform(btMatrix3x3::getIdentity(), to), &object, &shape, t,
                                            cb);
            if (!cb.hasHit()) return;
            f = cb.m_closestHitFraction;
            n = cb.m_hitNormalWorld;
        }
        fraction = f;
        normal = n;
        hit = c;
    }
};

// The still and unseen bodies along a ray, out of Bullet's broadphase but where they lie.
struct StillRay : btDbvt::ICollide {
    RayQuery& query;
    explicit StillRay(RayQuery& q) : query(q) {}
    void Process(const btDbvtNode* leaf) override {
        query.Visit(static_cast<BodyEntry*>(leaf->data)->body.get());
    }
};

}  // namespace

std::optional<RayResult> World::Raycast(const Vector3& from, const Vector3& to, int layerMask) {
    RayQuery q(Bt(from), Bt(to), layerMask);
    broadphase_->rayTest(q.from, q.to, q);
    StillRay still(q);
    for (const btDbvt* tree : {&stillTree_, &unseenTree_})
        if (tree->m_root) btDbvt::rayTest(tree->m_root, q.from, q.to, still);
    if (!q.hit) return std::nullopt;
    const glm::dvec3 span = glm::dvec3(to) - glm::dvec3(from);
    const btVector3 n = q.normal.length2() > 0 ? q.normal.normalized() : btVector3(0, 1, 0);
    return RayResult{Vector3(glm::dvec3(from) + span * q.fraction), Glm(n),
                     static_cast<float>(glm::length(span) * q.fraction), q.hit};
}

}  // namespace engine::physics_detail
