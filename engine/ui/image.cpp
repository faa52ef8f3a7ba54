#include "engine/ui/image.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // A NaN from a division by zero upstream reads as empty rather than poisoning the renderer.
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

}  // namespace engine
