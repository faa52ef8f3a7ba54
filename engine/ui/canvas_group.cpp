#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

namespace {

// Calls `fn` for each enabled group from `obj` up, stopping after one that ignores its parents or when
// `fn` returns false.
template <class Fn>
void ForEachGroup(const GameObject* obj, Fn&& fn) {
    for (const GameObject* o = obj; o; o = o->parent())
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g) || g->ignoreParentGroups) return;
        }
}

}  // namespace

void CanvasGroup::SetAlpha(float a) {
    alpha_ = Clamp01(a);
}

float CanvasGroup::AlphaAt(const GameObject* obj) {
    float a = 1.0f;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        a *= g.alpha_;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* obj) {
    bool on = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* obj) {
    bool on = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

}  // namespace engine
