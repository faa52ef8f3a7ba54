#pragma once
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Input;
class Selectable;

// Routes the pointer to the widgets of the run's canvases. Made by the first canvas that is enabled (or on
// first use); it hooks the input layer so that a touch that goes down on a widget makes no gesture.
//
// A point (canvas units) lands on the front-most raycast-target graphic under it: canvases from the last
// drawn to the first, inside each the last drawn graphic first, skipping inactive objects, disabled
// graphics and subtrees whose canvas group does not block raycasts. The graphic's widget is the nearest
// enabled Selectable on its object or above it. That graphic hides everything behind it from the pointer,
// even when it belongs to no widget or to one that is not interactable.
//
// A press on an interactable widget presses it; the release clicks it when it comes over the same widget,
// still interactable. The pressed widget becomes the selected one (an input field takes focus); pressing
// anything else deselects it.
//
// The keys and a game controller work the widgets through the selected one, the focus. Tab (Shift+Tab
// back) goes through the focusable widgets in order (the front canvas first, then top to bottom and left
// to right); Up, Down and the d-pad move to the nearest one that way, and so do Left, Right and the
// d-pad's sides while the walk is the interface's (a panel is over the track; see Input). Return, Space
// and the pad's south button click the focus with a press and a release at its centre, the same routing
// as the pointer's. A widget is focusable when it is interactable and the front-most widget at its centre,
// so what a panel covers is out of reach. The focus shows (`focusVisible`) from the first of these keys
// until the pointer is next pressed; while it shows, a focus that stops being focusable (its panel closed,
// another opened over it) moves to the first focusable widget.
class UIPointer final : public RuntimeService {
  public:
    explicit UIPointer(Runtime& rt);
    ~UIPointer() override;
    UIPointer(const UIPointer&) = delete;
    UIPointer& operator=(const UIPointer&) = delete;

    // The front-most raycast-target graphic under the point, or null.
    Graphic* Raycast(Vector2 point) const;
    // The widget the point lands on (interactable or not), or null.
    Selectable* WidgetAt(Vector2 point) const;
    bool IsPointerOverUi(Vector2 point) const { return Raycast(point) != nullptr; }

    // The player's pointer, as the input layer reports it each frame; public for a window or a test that
    // drives the routing without the input layer.
    void PointerDown(Vector2 point);
    void PointerMove(Vector2 point);
    // Returns the widget clicked, if any.
    Selectable* PointerUp(Vector2 point);
    Selectable* pressed() const { return pressed_.get(); }
    Selectable* selected() const { return selected_.get(); }

    // A press and a release at once, through the same routing: for tests and the autoplay bot. Returns the
    // widget clicked, or null when the point reaches no interactable widget.
    Selectable* ClickAt(Vector2 point);
    // Clicks at the centre of `widget`'s rect; true when the click reached that very widget (not one in
    // front of it, and not nothing because it is inactive or not interactable).
    bool Click(GameObject* widget);

    // --- Focus ---
    bool focusVisible() const { return focusVisible_; }
    // The focus when it shows and is still focusable, else null.
    Selectable* focused() const;
    // Interactable widgets that are the front-most at their centres, in Tab order.
    std::vector<Selectable*> Focusable() const;
    // Moves the focus to the next (or previous) focusable widget, and shows it.
    void FocusNext(bool back = false);
    // Moves the focus to the nearest focusable widget in direction `dir` (canvas units, y up), and shows
    // it; with no focus yet, to the first.
    void FocusToward(Vector2 dir);
    // Clicks the focus as a press and release at its centre; false when nothing is focused.
    bool ClickFocused();

    // Root canvases register while enabled.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // The enabled root canvases, back to front.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    void OnPhase(FramePhase phase) override;

  private:
    // The interactable widget pressed at `point`, after moving the selection to it.
    Selectable* Press(Vector2 point);
    Selectable* Release(Selectable* target, Vector2 point);
    void Select(Selectable* target);
    void FocusKeys();
    // Keeps a showing focus on something focusable.
    void RepairFocus();

    Runtime& rt_;
    Input* input_ = nullptr;
    std::vector<Handle<Canvas>> canvases_;
    Handle<Selectable> pressed_;
    Handle<Selectable> selected_;
    Vector2 lastPointer_{0.0f};
    bool focusVisible_ = false;
    mutable std::vector<Graphic*> scratch_;
};

}  // namespace engine
