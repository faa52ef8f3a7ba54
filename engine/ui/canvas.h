#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Graphic;

// The root of a tree of widgets, drawn over the scene in the portrait reference resolution (720 x 1280
// canvas units, x right and y up from the bottom left). Inside a canvas, objects draw in hierarchy order:
// a parent before its children, children in sibling order, so the last drawn is in front. Of several root
// canvases, a higher `sortingOrder` draws later; equal orders draw in the order they were enabled.
//
// A root canvas (one with no canvas above it) places its own rect: the whole reference canvas, its centre
// at world (360, 640), unturned and unscaled, so that world x and y under it are canvas units.
class Canvas : public Component {
  public:
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;

    int sortingOrder = 0;

    // No canvas on an object above this one.
    bool isRootCanvas() const;
    // The enabled graphics on active objects below this canvas, back to front.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    void GraphicsInDrawOrder(std::vector<Graphic*>& out) const;

    // Puts the rect of a root canvas in place (Awake does it; builders call it before that).
    void PlaceRoot();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
