/*
 * Turns the input layer's pointer and key state into widget callbacks once per frame, in the Input
 * phase. Raycast finds the front graphic, WidgetAt climbs from it to a widget, and Press and
 * Release build clicks on that answer for the pointer, the keys and scripted clicks alike. What
 * lasts between frames is held mainly in two handles, the pressed widget and the selected one,
 * which is also where the keyboard focus sits. Select is where the selection changes. Handlers run
 * in the middle of these steps and can change widgets, so state is checked again after them.
 */
#include "engine/ui/ui_pointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

UIPointer::UIPointer(Runtime& rt) : rt_(rt) {
    // Made first, the input layer runs its Input phase before this one reads it.
    input_ = &rt.Get<Input>();
    input_->pointerOverUi = [this](Vector2 p) { return IsPointerOverUi(p); };
}

// The input layer was made before this service, so it is destroyed after it.
UIPointer::~UIPointer() {
    // The hook captures this object, so left in place it would keep a dangling pointer in the
    // input layer.
    input_->pointerOverUi = nullptr;
}

void UIPointer::AddCanvas(Canvas* canvas) {
    // Empty handles are dropped on each add, so the list does not collect dead entries; a canvas
    // added twice keeps one entry.
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
    for (auto& h : canvases_)
        if (h.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UIPointer::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == canvas; });
}

std::vector<Canvas*> UIPointer::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so canvases of equal order stay in the order they registered. A, B and C with orders
    // 0, 5, 0 come out as A, C, B, and Raycast, reading backwards, tries B first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Graphic* UIPointer::Raycast(Vector2 point) const {
    const auto canvases = CanvasesInDrawOrder();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        (*c)->GraphicsInDrawOrder(scratch_);
        for (auto g = scratch_.rbegin(); g != scratch_.rend(); ++g) {
            Graphic* graphic = *g;
            if (!graphic->raycastTarget) continue;
            RectTransform* r = graphic->rectTransform();
            if (!r || !r->ContainsPoint(point)) continue;
            if (!CanvasGroup::BlocksRaycastsAt(graphic->gameObject)) continue;
            return graphic;
        }
    }
    return nullptr;
}

Selectable* UIPointer::WidgetAt(Vector2 point) const {
    Graphic* g = Raycast(point);
    if (!g) return nullptr;
    // A disabled Selectable does not end the climb, so a disabled button inside an enabled one
    // yields the outer one. An enabled widget that is not interactable is returned, and the caller
    // decides what that means.
    for (GameObject* o = g->gameObject; o; o = o->parent())
        for (auto* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

void UIPointer::Select(Selectable* target) {
    Selectable* old = selected_.get();
    if (old == target) return;
    // Stored before the callbacks, so a handler that reads selected() sees the new widget, and one
    // that selects the same target again returns at once.
    selected_ = target;
    if (old) rt_.Guard("OnDeselect", old->name(), [&] { old->OnDeselect(); });
    if (target) rt_.Guard("OnSelect", target->name(), [&] { target->OnSelect(); });
}

Selectable* UIPointer::Press(Vector2 point) {
    Selectable* w = WidgetAt(point);
    // A widget that is not interactable becomes null here, so pressing it clears the selection
    // just as pressing empty space does.
    Selectable* target = w && w->IsInteractable() ? w : nullptr;
    Select(target);
    // A selection handler may have turned the widget off.
    if (!target || !target->IsInteractable()) return nullptr;
    rt_.Guard("OnPointerDown", target->name(), [&] { target->OnPointerDown(point); });
    return target;
}

Selectable* UIPointer::Release(Selectable* target, Vector2 point) {
    if (!target) return nullptr;
    rt_.Guard("OnPointerUp", target->name(), [&] { target->OnPointerUp(point); });
    // OnPointerUp goes out even when no click follows. The hit test comes after it, so a widget
    // that its own handler turned off or covered gets no click.
    if (!target->IsInteractable() || WidgetAt(point) != target) return nullptr;
    rt_.Guard("OnPointerClick", target->name(), [&] { target->OnPointerClick(); });
    return target;
}

void UIPointer::PointerDown(Vector2 point) {
    // A press without a release first (a lost release) lets the old widget go without a click.
    if (Selectable* old = pressed_.get())
        rt_.Guard("OnPointerUp", old->name(), [&] { old->OnPointerUp(point); });
    pressed_ = Press(point);
}

// There is no hit test here: the pressed widget keeps receiving drags after the pointer has left
// its rect.
void UIPointer::PointerMove(Vector2 point) {
    Selectable* s = pressed_.get();
    if (!s || !s->IsInteractable()) return;
    rt_.Guard("OnPointerDrag", s->name(), [&] { s->OnPointerDrag(point); });
}

Selectable* UIPointer::PointerUp(Vector2 point) {
    Selectable* s = pressed_.get();
    // Emptied before the callbacks, so a handler sees pressed() as null, and a press started
    // inside one is not wiped afterwards.
    pressed_.reset();
    return Release(s, point);
}

Selectable* UIPointer::ClickAt(Vector2 point) {
    // pressed_ is not touched, so a press the player is holding carries on through a scripted
    // click.
    return Release(Press(point), point);
}

bool UIPointer::Click(GameObject* widget) {
    if (!widget || !widget->activeInHierarchy()) {
        Log::Info("UI click on \"" + (widget ? widget->name : std::string("(null)")) +
                  "\": the object is not active");
        return false;
    }
    RectTransform* r = widget->GetComponent<RectTransform>();
    if (!r) {
        Log::Warning("UI click on \"" + widget->name + "\": the object has no RectTransform");
        return false;
    }
    Selectable* want = widget->GetComponentInParent<Selectable>();
    const auto c = r->GetWorldCorners();
    // The midpoint of two corners: (10, 20) and (110, 60) give (60, 40).
    const Vector2 centre = (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
    Selectable* got = ClickAt(centre);
    if (got && got == want) return true;
    Selectable* reached = WidgetAt(centre);
    Log::Info("UI click on \"" + widget->name + "\" reached " +
              (reached ? "\"" + reached->name() + "\"" + (reached == got ? "" : " (not interactable)")
                       : std::string("no widget")));
    return false;
}

namespace {
Vector2 Centre(const Selectable* s) {
    RectTransform* r = s->rectTransform();
    // Callers check for a rect first, through Focusable or focused(); the zero point is only a
    // fallback and cannot be told from a real centre there.
    if (!r) return Vector2(0.0f);
    const auto c = r->GetWorldCorners();
    return (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
}
}  // namespace

std::vector<Selectable*> UIPointer::Focusable() const {
    std::vector<Selectable*> out;
    const auto canvases = CanvasesInDrawOrder();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // Marks where this canvas's widgets begin, so the sort below leaves those of the canvases
        // in front of it in place.
        const size_t first = out.size();
        (*c)->GraphicsInDrawOrder(scratch_);
        for (Graphic* g : scratch_) {
            if (!g->raycastTarget) continue;
            Selectable* s = nullptr;
            for (GameObject* o = g->gameObject; o && !s; o = o->parent())
                for (auto* candidate : o->GetComponents<Selectable>())
                    if (candidate->enabled()) {
                        s = candidate;
                        break;
                    }
            if (!s || !s->IsInteractable() || !s->rectTransform()) continue;
            // A widget with several raycast graphics, such as a background and an icon, comes up
            // once for each.
            if (std::find(out.begin(), out.end(), s) != out.end()) continue;
            if (WidgetAt(Centre(s)) != s) continue;
            out.push_back(s);
        }
        // Rows from the top (half a row's slack), each from the left.
        std::stable_sort(out.begin() + static_cast<long>(first), out.end(), [](Selectable* a, Selectable* b) {
            const Vector2 pa = Centre(a), pb = Centre(b);
            if (std::abs(pa.y - pb.y) > 20.0f) return pa.y > pb.y;
            return pa.x < pb.x;
        });
    }
    return out;
}

// A null result leaves selected_ as it is: the widget may only be hidden from the keys or covered
// for now.
Selectable* UIPointer::focused() const {
    Selectable* s = selected_.get();
    if (!focusVisible_ || !s || !s->IsInteractable() || !s->rectTransform()) return nullptr;
    return WidgetAt(Centre(s)) == s ? s : nullptr;
}

void UIPointer::RepairFocus() {
    if (!focusVisible_ || focused()) return;
    const auto all = Focusable();
    // With nothing focusable the selection is cleared but focusVisible_ stays set, so a later
    // frame picks up the first widget that becomes focusable.
    Select(all.empty() ? nullptr : all.front());
}

void UIPointer::FocusNext(bool back) {
    const auto all = Focusable();
    focusVisible_ = true;
    if (all.empty()) return Select(nullptr);
    // Starts from the selection even while the focus is hidden, so Tab after a pointer press
    // continues from the pressed widget.
    const auto at = std::find(all.begin(), all.end(), selected_.get());
    if (at == all.end()) return Select(back ? all.back() : all.front());
    const long i = at - all.begin(), n = static_cast<long>(all.size());
    // Going back adds n - 1 because % keeps a negative sign: with four widgets, back from index 0
    // is (0 + 3) % 4 = 3.
    Select(all[static_cast<size_t>((i + (back ? n - 1 : 1)) % n)]);
}

void UIPointer::FocusToward(Vector2 dir) {
    // Read before focusVisible_ is set: while the focus is hidden this is null, and the first
    // arrow key goes to the first widget instead of moving on from the selection.
    Selectable* from = focused();
    focusVisible_ = true;
    const auto all = Focusable();
    if (!from) return Select(all.empty() ? nullptr : all.front());
    const Vector2 p = Centre(from);
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* s : all) {
        if (s == from) continue;
        const Vector2 d = Centre(s) - p;
        const float along = glm::dot(d, dir);
        // Drops widgets behind the focus or level with it.
        if (along <= 1.0f) continue;
        // Straight ahead wins over nearer but far to the side.
        const float score = along + 2.0f * std::abs(d.x * dir.y - d.y * dir.x);
        // For up, an offset of (0, 100) scores 100, while (40, 60) scores 60 + 2 * 40 = 140 and
        // loses although it is closer. On a tie the earlier one in Tab order stays.
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    // With nothing that way the focus stays put; unlike Tab, it does not wrap round.
    if (best) Select(best);
}

bool UIPointer::ClickFocused() {
    Selectable* s = focused();
    if (!s) return false;
    const Vector2 c = Centre(s);
    Release(Press(c), c);
    return true;
}

void UIPointer::FocusKeys() {
    const Input& in = *input_;
    // A field being typed into keeps Return, Space and the arrows for itself.
    if (auto* field = dynamic_cast<InputField*>(selected_.get()); field && field->isFocused()) return;
    const bool sideways = in.walkClaimedByUi();
    if (in.GetKeyDown(Key::Tab)) FocusNext(in.GetKey(Key::Shift));
    if (in.GetKeyDown(Key::Up) || in.GetKeyDown(Key::PadUp)) FocusToward({0.0f, 1.0f});
    if (in.GetKeyDown(Key::Down) || in.GetKeyDown(Key::PadDown)) FocusToward({0.0f, -1.0f});
    if (sideways && (in.GetKeyDown(Key::Left) || in.GetKeyDown(Key::PadLeft))) FocusToward({-1.0f, 0.0f});
    if (sideways && (in.GetKeyDown(Key::Right) || in.GetKeyDown(Key::PadRight))) FocusToward({1.0f, 0.0f});
    if (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::PadSouth)) {
        // The first press shows where the focus is; the next one clicks it.
        if (!focused()) {
            // Must be set first, as RepairFocus does nothing while the focus is hidden. A
            // selection that is still focusable is kept and merely shown.
            focusVisible_ = true;
            RepairFocus();
        } else {
            ClickFocused();
        }
    }
}

void UIPointer::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    const Input& in = *input_;
    // Cleared ahead of RepairFocus, so that step leaves the selection alone in a frame with a
    // pointer press.
    if (in.pointerPressedThisFrame()) focusVisible_ = false;
    RepairFocus();
    FocusKeys();
    // Only touches that went down on a widget are the interface's; the others are the game's gestures.
    if (in.pointerPressedThisFrame() && in.pointerClaimedByUi())
        PointerDown(in.pressPosition());
    else if (in.pointerHeld() && in.pointerPosition() != lastPointer_ && pressed_)
        PointerMove(in.pointerPosition());
    // Not part of the chain above, so a press and release within one frame still make a click.
    if (in.pointerReleasedThisFrame() && in.pointerClaimedByUi()) PointerUp(in.pointerPosition());
    lastPointer_ = in.pointerPosition();
    // The keyboard types into the selected field (which takes it only while focused).
    if (auto* field = dynamic_cast<InputField*>(selected_.get())) {
        // Characters go in before Return is handled, so text typed in the same frame is part of
        // the finished edit.
        if (!in.inputString().empty()) field->AppendText(in.inputString());
        if (in.GetKeyDown(Key::Backspace)) field->Backspace();
        if (in.GetKeyDown(Key::Return)) field->EndEdit();
    }
}

}  // namespace engine
