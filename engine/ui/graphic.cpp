/*
 * Works out a graphic's final colour and finds its rect.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

Vector4 Graphic::DrawColor() const {
    Vector4 c = color;
    c.w *= widgetAlpha * CanvasGroup::AlphaAt(gameObject);
    // The tint counts only while that widget still has this graphic as its target.
    if (Selectable* s = tintedBy_.get(); s && s->targetGraphic() == this) c *= s->StateTint();
    return c;
}

RectTransform* Graphic::rectTransform() const {
    return gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
