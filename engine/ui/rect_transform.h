#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle: `min` is its bottom-left corner.
struct Rect {
    Vector2 min{0.0f};
    Vector2 size{0.0f};

    Vector2 max() const { return min + size; }
    Vector2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    // Left and bottom edges inside, right and top edges outside, so that two rectangles side by side never
    // both contain a point.
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
};

// The rectangle of a widget, laid out against the rectangle of its parent with the usual rules: the anchors
// are fractions of the parent's rectangle; where an axis's two anchors differ the widget stretches with the
// parent, `sizeDelta` adding to the stretched extent; `pivot` is the fraction of the widget's own rectangle
// that sits at `anchoredPosition` from the anchor reference point.
//
// The object's Transform stays the truth for placement: `anchoredPosition` is read from and written to
// transform->localPosition(), so moving the transform (a tween of the world position, say) moves the rect.
// Changing anchors, pivot or size keeps the anchored positions of this rect and of every rect below it,
// as a layout would, so that children pinned to an edge follow it.
//
// A RectTransform whose parent object has none lays out against the reference canvas (720 x 1280, centred
// on the parent's origin), the same rectangle a root canvas has. So a panel built detached from any canvas
// keeps its layout when it is put under the canvas with its local placement.
class RectTransform : public Component {
  public:
    static constexpr Vector2 kReferenceSize{720.0f, 1280.0f};

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredX(float x);
    void SetAnchoredY(float y);

    // The corners of the rect relative to the anchor corners: offsetMin is the bottom-left one, offsetMax
    // the top-right one. Setting one keeps the other where it is.
    Vector2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    Vector2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis (0 = x, 1 = y) with the anchors as they are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rect's size, and the rect in the object's local space (its pivot at the origin).
    Vector2 size() const;
    Rect rect() const;
    // The parent's size (the reference canvas when the parent has no RectTransform).
    Vector2 parentSize() const;
    // The corners in world space: bottom-left, top-left, top-right, bottom-right. Under a root canvas in its
    // usual place, world x and y are canvas reference units.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The axis-aligned box around the world corners, in x and y.
    Rect worldRect() const;
    // Whether a point of the canvas lies on the rect, seen straight along z (a rect turned edge-on holds
    // none). `local` receives the point as fractions of the rect (0..1 across, 0..1 up) when it does.
    bool ContainsPoint(Vector2 canvasPoint, Vector2* local = nullptr) const;
    // A point of the canvas as fractions of the rect, inside or not; false for a rect turned edge-on.
    bool NormalizedPoint(Vector2 canvasPoint, Vector2& out) const;

    // The RectTransform of the parent object, if it has one.
    RectTransform* parentRect() const;

  private:
    // The local position of the pivot for an anchored position of zero.
    Vector2 AnchorReference() const;
    // The same against a parent rect of size `parentSize` and pivot `parentPivot`.
    Vector2 AnchorReference(Vector2 parentSize, Vector2 parentPivot) const;
    // Runs `change` while this rect and every rect below it keep their anchored positions.
    template <class Fn>
    void KeepingLayout(Fn&& change);

    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 sizeDelta_{100.0f};
};

// The RectTransform of an object, added if it has none.
RectTransform* RectOf(GameObject* obj);

}  // namespace engine
