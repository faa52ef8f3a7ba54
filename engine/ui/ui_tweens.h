#pragma once
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of widgets, on the current runtime. Each has the widget as its target: tween::Kill(widget) stops
// it, and it ends silently with the widget. A null widget makes no tween and logs a warning.
namespace tween {

// The alpha of an image's or a text's colour, or of a canvas group.
Tween Fade(Graphic* g, float to, float duration);
Tween Fade(CanvasGroup* group, float to, float duration);
Tween FillAmount(Image* image, float to, float duration);
// The anchored position of a rect, or one axis of it.
Tween AnchorPos(RectTransform* r, Vector2 to, float duration);
Tween AnchorPosX(RectTransform* r, float to, float duration);
Tween AnchorPosY(RectTransform* r, float to, float duration);

}  // namespace tween
}  // namespace engine
