/*
 * Tracks whether a pointer-driven widget can be used and whether it is held, and turns both into a
 * tint. A press sets `pressed_`, a release or a disable clears it, and StateTint works out the
 * colour afresh on each call.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    if (g) g->tintedBy_ = this;
}

// The first match wins, so a widget that stops being interactable while held shows faded, not
// pressed.
Vector4 Selectable::StateTint() const {
    if (!IsInteractable()) return Vector4(0.78f, 0.78f, 0.78f, 0.5f);
    if (pressed_) return Vector4(0.78f, 0.78f, 0.78f, 1.0f);
    return Vector4(1.0f);
}

RectTransform* Selectable::rectTransform() const {
    return gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
}

void Selectable::OnPointerDown(Vector2) {
    pressed_ = true;
}
void Selectable::OnPointerUp(Vector2) {
    pressed_ = false;
}

void Selectable::Awake() {
    if (!targetGraphic_) SetTargetGraphic(gameObject->GetComponent<Graphic>());
}

// Without this, a widget disabled mid-press would stay marked as held until a later OnPointerUp.
void Selectable::OnDisable() {
    pressed_ = false;
}

}  // namespace engine
