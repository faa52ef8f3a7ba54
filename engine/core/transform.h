#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform;

// Told when a transform's world placement changes, by its own setters, an ancestor's or a re-parenting.
// Only a transform whose world matrix is cached tells (an uncached one has changed already since anyone
// read it): a watcher reads the matrix after each call it acts on.
class TransformWatcher {
  public:
    virtual void Moved(Transform& t) = 0;

  protected:
    ~TransformWatcher() = default;
};

// Placement of a GameObject relative to its parent. The hierarchy itself (parent, ordered children) is kept
// by the GameObject; Transform reads and edits it in the usual terms.
class Transform {
  public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* const gameObject;

    // Local placement. Every setter marks this transform and its subtree changed.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& local);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& local);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& local);

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Euler(deg)); }
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(Euler(deg)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

    // Moves by `delta`, read along this transform's own axes (Space::Self) or the world's.
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

    // Cached until this transform, an ancestor or the parent changes.
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    // Hierarchy.
    Transform* parent() const;
    // Re-parents; with `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Walks child names separated by '/', inactive children included; null when a name is missing.
    Transform* Find(const std::string& path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // The value of the change clock when this transform's world placement last stopped being the one a
    // reader saw: a reader that noted `ChangeClock()` after reading knows the placement is the same while
    // `changeStamp()` is not above its note. Changes of an ancestor or of the parent count.
    std::uint64_t changeStamp() const { return stamp_; }
    static std::uint64_t ChangeClock() { return clock_; }

    // One watcher at most; null for none.
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* watcher() const { return watcher_; }

  private:
    friend class GameObject;
    friend class Scene;
    // Marks the subtree changed. A transform whose world matrix is not cached has a subtree with none
    // cached either (a child's matrix is built from its parent's), so the walk stops there.
    void Changed();
    // Drops the cache of this cached transform and of its cached subtree, stamped `now`.
    void Uncache(std::uint64_t now);

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = IdentityRotation();
    Vector3 localScale_{1.0f};
    mutable Matrix4 world_{1.0f};
    mutable bool worldCached_ = false;
    TransformWatcher* watcher_ = nullptr;
    std::uint64_t stamp_ = ++clock_;
    static inline std::uint64_t clock_ = 0;
};

}  // namespace engine
