/*
 * Places a root canvas over the reference area, lists the graphics to draw and keeps the pointer
 * service informed of root canvases. Whether a canvas is a root is found by walking up the parents
 * at each call, so it follows changes in the hierarchy.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    if (!gameObject) return false;
    for (GameObject* o = gameObject->parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
    out.clear();
    if (!gameObject) return;
    gameObject->Walk(false, [&](const GameObject& o) {
        for (auto& c : o.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
        return true;
    });
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    GraphicsInDrawOrder(out);
    return out;
}

void Canvas::PlaceRoot() {
    if (!isRootCanvas()) return;
    RectTransform* r = RectOf(gameObject);
    r->SetPivot(Vector2(0.5f));
    r->SetAnchors(Vector2(0.0f), Vector2(1.0f));
    r->SetSizeDelta(Vector2(0.0f));
    // Set after the rect's own values, whose setters rewrite the local position to keep the
    // anchored one. Half of 720 x 1280 gives (360, 640).
    transform->SetLocalPosition(Vector3(kReferenceWidth * 0.5f, kReferenceHeight * 0.5f, 0.0f));
    transform->SetLocalRotation(IdentityRotation());
    transform->SetLocalScale(Vector3(1.0f));
}

void Canvas::Awake() {
    PlaceRoot();
}

void Canvas::OnEnable() {
    if (isRootCanvas()) runtime().Get<UIPointer>().AddCanvas(this);
}

void Canvas::OnDisable() {
    // No root check here: the canvas may have come under another one since it was enabled.
    if (auto* pointer = runtime().Find<UIPointer>()) pointer->RemoveCanvas(this);
}

}  // namespace engine
