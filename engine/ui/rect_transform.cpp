/*
 * Lays out a rect against its parent's from anchors, pivot and size delta. The position lives in
 * the transform's local position; the anchored position is derived from it through
 * AnchorReference, and sizes are worked out up the chain of parents at each call. A change of
 * anchors, pivot or size moves the reference points of this rect and those below it, so these
 * setters go through KeepingLayout, which notes the anchored positions first and writes them back
 * after. World corners and hit tests build on the same values.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Every RectTransform strictly below `obj`, depth first.
void CollectBelow(const GameObject& obj, std::vector<RectTransform*>& out) {
    for (auto& child : obj.children()) {
        if (auto* r = child->GetComponent<RectTransform>()) out.push_back(r);
        CollectBelow(*child, out);
    }
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    if (!transform) return nullptr;
    Transform* p = transform->parent();
    return p ? p->gameObject->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::parentSize() const {
    RectTransform* p = parentRect();
    return p ? p->size() : kReferenceSize;
}

Vector2 RectTransform::size() const {
    // In a parent 720 wide, anchors at 0.25 and 0.75 with a size delta of 10 give 720 * 0.5 + 10 =
    // 370.
    return parentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return Rect{-pivot_ * s, s};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    return AnchorReference(p ? p->size() : kReferenceSize, p ? p->pivot_ : Vector2(0.5f));
}

Vector2 RectTransform::AnchorReference(Vector2 parentSize, Vector2 parentPivot) const {
    const Vector2 anchorAtPivot = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return -parentPivot * parentSize + parentSize * anchorAtPivot;
}

Vector2 RectTransform::anchoredPosition() const {
    if (!transform) return Vector2(0.0f);
    return Vector2(transform->localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!transform) return;
    const Vector2 local = AnchorReference() + v;
    transform->SetLocalPosition(Vector3(local.x, local.y, transform->localPosition().z));
}

void RectTransform::SetAnchoredX(float x) {
    SetAnchoredPosition(Vector2(x, anchoredPosition().y));
}
void RectTransform::SetAnchoredY(float y) {
    SetAnchoredPosition(Vector2(anchoredPosition().x, y));
}

template <class Fn>
void RectTransform::KeepingLayout(Fn&& change) {
    // The change leaves the parent's rect as it is: this rect's anchor reference is taken against it once
    // (a slider's fill moves its anchors at every value, and the parent's size walks up to the canvas).
    const RectTransform* p = parentRect();
    const Vector2 ps = p ? p->size() : kReferenceSize;
    const Vector2 pp = p ? p->pivot_ : Vector2(0.5f);
    const Vector2 keptSelf =
        transform ? Vector2(transform->localPosition()) - AnchorReference(ps, pp) : Vector2(0.0f);
    std::vector<RectTransform*> below;
    if (gameObject) CollectBelow(*gameObject, below);
    std::vector<Vector2> kept;
    kept.reserve(below.size());
    for (auto* r : below)
        kept.push_back(r->anchoredPosition());
    // All positions must be read before this: afterwards the same local positions would give other
    // anchored ones.
    change();
    if (transform) {
        const Vector2 local = AnchorReference(ps, pp) + keptSelf;
        transform->SetLocalPosition(Vector3(local.x, local.y, transform->localPosition().z));
    }
    // The anchor reference depends only on sizes, which the change has already fixed everywhere below.
    for (size_t i = 0; i < below.size(); ++i)
        below[i]->SetAnchoredPosition(kept[i]);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    KeepingLayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    KeepingLayout([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Both anchors change in one pass, which saves collecting and rewriting the rects below twice.
    KeepingLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    KeepingLayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    KeepingLayout([&] { sizeDelta_ = v; });
}

// Moves the lower left corner and leaves the upper right one in place. With pivot 0.25 and a shift
// of 10 the pivot moves by 7.5 and the size drops by 10: the left edge moves by 7.5 + 2.5 = 10,
// the right by 7.5 - 7.5 = 0.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 shift = v - offsetMin();
    const Vector2 pos = anchoredPosition() + shift * (Vector2(1.0f) - pivot_);
    SetSizeDelta(sizeDelta_ - shift);
    SetAnchoredPosition(pos);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 shift = v - offsetMax();
    // The mirror case: the pivot moves by its own share of the growth, so the lower left corner
    // stays.
    const Vector2 pos = anchoredPosition() + shift * pivot_;
    SetSizeDelta(sizeDelta_ + shift);
    SetAnchoredPosition(pos);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    if (axis != 0 && axis != 1) return;
    Vector2 d = sizeDelta_;
    // size() solved for the delta: 500 wide in a parent of 720 with anchors 0 and 1 needs -220.
    d[axis] = s - parentSize()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(d);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Vector2 lo = r.min, hi = r.max();
    // Lower left, upper left, upper right, lower right; NormalizedPoint relies on this order.
    std::array<Vector3, 4> corners{Vector3(lo.x, lo.y, 0), Vector3(lo.x, hi.y, 0), Vector3(hi.x, hi.y, 0),
                                   Vector3(hi.x, lo.y, 0)};
    if (!transform) return corners;
    for (auto& c : corners)
        c = transform->TransformPoint(c);
    return corners;
}

// The upright box around the corners, larger than the rect itself when that is turned.
Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    Vector2 lo(c[0]), hi(c[0]);
    for (const auto& p : c) {
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    return Rect{lo, hi - lo};
}

bool RectTransform::NormalizedPoint(Vector2 p, Vector2& out) const {
    // Under any mix of moves, turns and scales the rect projects onto the canvas as a parallelogram;
    // solve p = c0 + a * across + b * up.
    const auto c = GetWorldCorners();
    const Vector2 origin(c[0]);
    const Vector2 across = Vector2(c[3]) - origin;
    const Vector2 up = Vector2(c[1]) - origin;
    // Zero when the two sides are parallel or one has no length; the test below also turns away
    // NaN.
    const float det = across.x * up.y - across.y * up.x;
    // Relative to the sides, so that a rect turned edge-on holds nothing whatever its size.
    if (!(std::fabs(det) > 1e-6f * glm::length(across) * glm::length(up))) return false;
    const Vector2 d = p - origin;
    out = Vector2((d.x * up.y - d.y * up.x) / det, (across.x * d.y - across.y * d.x) / det);
    return true;
}

bool RectTransform::ContainsPoint(Vector2 p, Vector2* local) const {
    Vector2 n;
    if (!NormalizedPoint(p, n)) return false;
    // The far edges are left out, so two rects that share an edge do not both hold a point on it.
    if (!(n.x >= 0.0f && n.x < 1.0f && n.y >= 0.0f && n.y < 1.0f)) return false;
    if (local) *local = n;
    return true;
}

// Gives the object's rect, adding one if it has none; null only for a null object.
RectTransform* RectOf(GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* r = obj->GetComponent<RectTransform>()) return r;
    return obj->AddComponent<RectTransform>();
}

}  // namespace engine
