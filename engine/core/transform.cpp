/*
 * Computes world placement from local values along the parent chain, and edits the hierarchy that
 * the GameObject owns. Setters store a local value, then pass through Changed, which drops the
 * cached matrices of the subtree; localToWorldMatrix rebuilds them on the next read. World-space
 * setters first convert their argument into the parent's space and end in the local setters, so
 * both routes share one invalidation path.
 */
#include "engine/core/transform.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject->parent_;
    return p ? p->transform : nullptr;
}

void Transform::SetLocalPosition(const Vector3& local) {
    localPosition_ = local;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& local) {
    localRotation_ = local;
    Changed();
}

void Transform::SetLocalScale(const Vector3& local) {
    localScale_ = local;
    Changed();
}

void Transform::Changed() {
    // The clock advances once per change, so the whole subtree dropped by this walk shares one
    // stamp.
    if (worldCached_) Uncache(++clock_);
}

void Transform::Uncache(std::uint64_t now) {
    // The flag falls before the watcher is called, so a watcher that reads the matrix gets a
    // rebuilt one instead of the stale copy.
    worldCached_ = false;
    stamp_ = now;
    if (watcher_) watcher_->Moved(*this);
    for (auto& child : gameObject->children_)
        if (child->transform->worldCached_) child->transform->Uncache(now);
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (worldCached_) return world_;
    // Scale applies first, then rotation, then translation: with scale 2 and position 5 on x, the
    // local point 1 lands at 7.
    const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4(1.0f), localScale_);
    const Transform* p = parent();
    // The recursion caches the ancestors before this transform, which is what lets Uncache skip an
    // uncached child without looking below it.
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldCached_ = true;
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    // Goes through the parent's matrix, so reading a position does not cache this transform's own
    // matrix.
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* p = parent();
    // Normalising keeps rounding errors from building up when rotations are read, combined and
    // written back repeatedly.
    SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    // A per-axis product that ignores the rotations in between, so it is an approximation under
    // rotated, unevenly scaled parents.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::Translate(const Vector3& delta, Space space) {
    if (space == Space::Self)
        SetPosition(position() + rotation() * delta);
    else
        SetPosition(position() + delta);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(glm::normalize(localRotation_ * r));
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject;
    GameObject* target = newParent ? newParent->gameObject : nullptr;
    if (target == self->parent_) return;
    for (const Transform* t = newParent; t; t = t->parent())
        if (t == this) return;  // a cycle; refuse
    // World placement has to be read before the release, because these getters follow the parent
    // link.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();

    // Ownership passes through this pointer: the old parent gives the object up, then the new
    // parent or the scene's root list takes it.
    std::unique_ptr<GameObject> owned = self->ReleaseFromParent();
    if (!owned) return;
    if (target) {
        target->AdoptChild(std::move(owned), -1);
    } else {
        Scene* scene = self->scene_;
        if (scene) {
            scene->AddRoot(std::move(owned));
        } else {
            owned.release();  // cannot happen: a detached root has no parent to leave
        }
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1.0f);
        // Divides out the new parent's scale per axis: world scale 6 under a parent of 2 gives
        // local 3. A zero parent axis takes the world scale undivided.
        SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z));
    }
}

int Transform::childCount() const {
    return static_cast<int>(gameObject->children_.size());
}

Transform* Transform::GetChild(int index) const {
    auto& c = gameObject->children_;
    if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
    return c[index]->transform;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        // Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this
        // transform.
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (auto& child : cur->gameObject->children_)
                if (child->name == part && !child->isDestroying()) {
                    next = child->transform;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        start = end + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent())
        t = t->parent();
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as its own child; a null ancestor gives
    // false.
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

namespace {
template <class Vec>
int IndexIn(const Vec& list, const GameObject* obj) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == obj) return static_cast<int>(i);
    return -1;
}
// The object's place in `list` after a move to `to`; -1 when it is not in it.
template <class Vec>
int Target(const Vec& list, int from, int to) {
    return from < 0 ? -1 : std::clamp(to, 0, static_cast<int>(list.size()) - 1);
}
template <class Vec>
void MoveTo(Vec& list, int from, int to) {
    // `to` is the final index, since the item is taken out first: moving A from 0 to 2 in A B C D
    // gives B C A D.
    auto item = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
}
}  // namespace

int Transform::GetSiblingIndex() const {
    GameObject* p = gameObject->parent_;
    if (p) return IndexIn(p->children_, gameObject);
    if (gameObject->scene_) return IndexIn(gameObject->scene_->roots_, gameObject);
    // With neither parent nor scene there is no list to search, so the index is 0.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* p = gameObject->parent_;
    auto* list = p ? &p->children_ : gameObject->scene_ ? &gameObject->scene_->roots_ : nullptr;
    if (!list) return;
    const int from = IndexIn(*list, gameObject);
    const int to = Target(*list, from, index);
    // Staying where it is changes no order: the runtime's lists stay valid.
    if (from == to) return;
    gameObject->HierarchyChanged();
    MoveTo(*list, from, to);
}

void Transform::SetAsLastSibling() {
    // Far beyond any real list; Target clamps it to the last index.
    SetSiblingIndex(1 << 30);
}

}  // namespace engine
