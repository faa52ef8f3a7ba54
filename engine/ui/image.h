#pragma once
#include <string>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine {

// A picture filling its rect: the named sprite tinted by `color`, or a plain rectangle of `color` when the
// sprite name is empty. A Filled image shows only `fillAmount` of itself, cut by `fillMethod`.
class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() = default;
    explicit Image(std::string spriteName, Vector4 tint = Vector4(1.0f)) : sprite(std::move(spriteName)) {
        color = tint;
    }

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts: for Horizontal 0 = left, 1 = right; for Vertical 0 = bottom, 1 = top; for
    // Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
    int fillOrigin = 0;
    // Radial fills only.
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
