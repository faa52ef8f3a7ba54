#pragma once
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

// A value in a range, shown by its fill (and its handle, if it has one). Values are clamped to the range
// (and rounded when `wholeNumbers`); the change handlers run when the value changes. An interactable
// slider follows the pointer while pressed.
class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged{"onValueChanged", this};

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // The value is clamped into the new range, running the change handlers if that moves it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    // The fill spans from the start of its parent's rect to the value (a Filled image as the fill is
    // filled by the value instead); the handle sits at the value.
    RectTransform* fillRect() const { return fillRect_.get(); }
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetFillRect(RectTransform* r);
    void SetHandleRect(RectTransform* r);

    void Awake() override;
    void OnPointerDown(Vector2 point) override;
    void OnPointerDrag(Vector2 point) override;

  private:
    void Set(float v, bool sendCallback);
    float Clamp(float v) const;
    void UpdateVisuals();
    // The axis the value runs along (0 = x, 1 = y) and whether it runs backwards.
    int axis() const;
    bool reversed() const;
    void FollowPointer(Vector2 point);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
};

}  // namespace engine
