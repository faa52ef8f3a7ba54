/*
 * Builds widget tweens from a getter, a setter, an end value and a duration, which it hands to the
 * generic Float and To makers. The functions check their pointer with Present first and return an
 * empty Tween when it is null.
 */
#include "engine/ui/ui_tweens.h"

#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_kinds.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

namespace {

// Works for any widget type; `kind` serves only to word the warning.
template <class W>
bool Present(W* w, const char* kind) {
    if (w) return true;
    Log::Warning(std::string("tween of a null ") + kind + ": no tween made");
    return false;
}

}  // namespace

Tween Fade(Graphic* g, float to, float duration) {
    if (!Present(g, "graphic")) return {};
    // The lambdas hold the raw pointer, so the tween must not outlive the widget; passing the same
    // widget as the target is what ties the two together.
    return Float(
        TweenTarget::Of(g), [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration);
}

Tween Fade(CanvasGroup* group, float to, float duration) {
    if (!Present(group, "canvas group")) return {};
    return Float(
        TweenTarget::Of(group), [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); },
        to, duration);
}

Tween FillAmount(Image* image, float to, float duration) {
    if (!Present(image, "image")) return {};
    return Float(
        TweenTarget::Of(image), [image] { return image->fillAmount(); },
        [image](float f) { image->SetFillAmount(f); }, to, duration);
}

Tween AnchorPos(RectTransform* r, Vector2 to, float duration) {
    if (!Present(r, "rect")) return {};
    return To<Vector2>(
        TweenTarget::Of(r), [r] { return r->anchoredPosition(); },
        [r](const Vector2& v) { r->SetAnchoredPosition(v); }, to, duration);
}

Tween AnchorPosX(RectTransform* r, float to, float duration) {
    if (!Present(r, "rect")) return {};
    // Reads and sets x alone, so a tween of y can run on the same rect at the same time, with its
    // own duration.
    return Float(
        TweenTarget::Of(r), [r] { return r->anchoredPosition().x; }, [r](float x) { r->SetAnchoredX(x); }, to,
        duration);
}

Tween AnchorPosY(RectTransform* r, float to, float duration) {
    if (!Present(r, "rect")) return {};
    return Float(
        TweenTarget::Of(r), [r] { return r->anchoredPosition().y; }, [r](float y) { r->SetAnchoredY(y); }, to,
        duration);
}

}  // namespace engine::tween
