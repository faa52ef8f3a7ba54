/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Code and
 * pointer input meet in Set, which clamps, stores, redraws and then runs the handlers; the pointer
 * gets there through FollowPointer and SetNormalizedValue. Changes to the range, direction or
 * rects redraw by themselves, as they can move the picture while the value stands still.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // std::clamp is undefined when its low bound exceeds the high one, so the ends are sorted
    // first: with minimum 10 and maximum 0, a value of 12 becomes 10.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool sendCallback) {
    // NaN would pass through the clamp and compare unequal to any stored value, so it is stopped
    // here.
    if (std::isnan(v)) {
        Log::Warning("Slider \"" + name() + "\": a value that is not a number was ignored");
        return;
    }
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    // Needed even when Set changes nothing: raising the maximum from 1 to 2 with the value at 0.5
    // moves the fraction from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0.0f;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01(n));
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

int Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    // With n = 0.25 the fill's anchors run from 0 to 0.25 along the axis, or from 0.75 to 1 when
    // reversed.
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 lo(0.0f), hi(1.0f);
        Image* filled = fill->gameObject->GetComponent<Image>();
        if (filled && filled->type == Image::Type::Filled) {
            filled->SetFillAmount(n);
        } else if (reversed()) {
            lo[a] = 1.0f - n;
        } else {
            hi[a] = n;
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Both anchors meet at the value, so the handle's extent along this axis is its
        // `sizeDelta` alone; the other axis keeps its anchors.
        lo[a] = hi[a] = reversed() ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::FollowPointer(Vector2 point) {
    // The area the value runs across: the handle's track, else the fill's, else the slider itself.
    RectTransform* area = nullptr;
    // The parent is measured because the handle itself moves with the value, as the fill's edge
    // can.
    if (RectTransform* h = handleRect_.get()) area = h->parentRect();
    if (!area && fillRect_) area = fillRect_->parentRect();
    if (!area) area = rectTransform();
    if (!area) return;
    Vector2 n;
    if (!area->NormalizedPoint(point, n)) return;
    // A point off the track moves the value to its nearer end.
    const float t = Clamp01(n[axis()]);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(Vector2 point) {
    Selectable::OnPointerDown(point);
    FollowPointer(point);
}

void Slider::OnPointerDrag(Vector2 point) {
    FollowPointer(point);
}

}  // namespace engine
