#pragma once
#include "engine/core/component.h"

namespace engine {

class GameObject;

// Settings for a whole subtree of widgets: its alpha multiplies theirs, `interactable` false makes every
// widget below unresponsive, `blocksRaycasts` false lets the pointer pass through them. Groups nest (the
// alphas multiply, either false wins) up to a group with `ignoreParentGroups`. A disabled group counts for
// nothing.
class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float a);

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on `obj` and above it say about it.
    static float AlphaAt(const GameObject* obj);
    static bool InteractableAt(const GameObject* obj);
    static bool BlocksRaycastsAt(const GameObject* obj);

  private:
    float alpha_ = 1.0f;
};

}  // namespace engine
