/*
 * Assembles widgets as small trees of objects. The Make functions create a child under a parent,
 * lay it out and put components on it, mostly through the Add functions, which work on an existing
 * object. Composite widgets build their parts as children that stretch with the widget's rect,
 * then hand those parts to the widget component. The Create functions return an object the caller
 * owns.
 */
#include "engine/ui/ui_builder.h"

#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace engine::ui {

namespace {

constexpr Vector4 kFieldColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kTrackColor{0.85f, 0.85f, 0.85f, 1.0f};
constexpr Vector4 kFillColor{0.3f, 0.75f, 0.35f, 1.0f};
// The grey a Text starts with, at half alpha.
constexpr Vector4 kPlaceholderColor{0.2f, 0.2f, 0.2f, 0.5f};

// A child filling its parent, less `inset` on every side.
GameObject* MakeFill(GameObject* parent, std::string name, float inset = 0.0f) {
    // The inset comes off both sides, hence the doubling: 8 in a parent 60 wide gives a size delta
    // of -16 and a child 44 wide.
    return MakeRect(parent, std::move(name), kStretch, Vector2(0.0f), Vector2(-2.0f * inset));
}

}  // namespace

std::unique_ptr<GameObject> CreateCanvas(std::string name) {
    auto obj = GameObject::Create(std::move(name));
    obj->AddComponent<Canvas>()->PlaceRoot();
    return obj;
}

GameObject* NewCanvas(std::string name) {
    GameObject* obj = GameObject::New(std::move(name));
    // Placed and active, the canvas wakes inside AddComponent; placing again is harmless.
    obj->AddComponent<Canvas>()->PlaceRoot();
    return obj;
}

RectTransform* SetLayout(GameObject* obj, Anchors anchors, Vector2 pos, Vector2 size) {
    RectTransform* r = RectOf(obj);
    r->SetAnchors(anchors.min, anchors.max);
    r->SetPivot(anchors.pivot);
    r->SetSizeDelta(size);
    // The setters above keep the old anchored position; this replaces it, measured from the new
    // anchors and pivot.
    r->SetAnchoredPosition(pos);
    return r;
}

// With no parent yet, the rect lays out against the 720 x 1280 reference canvas.
std::unique_ptr<GameObject> CreateRect(std::string name, Anchors anchors, Vector2 pos, Vector2 size) {
    auto obj = GameObject::Create(std::move(name));
    SetLayout(obj.get(), anchors, pos, size);
    return obj;
}

GameObject* MakeRect(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size) {
    GameObject* obj = parent->CreateChild(std::move(name));
    SetLayout(obj, anchors, pos, size);
    return obj;
}

Image* AddImage(GameObject* obj, std::string sprite, Vector4 color) {
    // The result is not needed: the call makes sure the object has a rect for the image to fill.
    RectOf(obj);
    return obj->AddComponent<Image>(std::move(sprite), color);
}

Text* AddText(GameObject* obj, std::string text, int fontSize, Vector4 color, TextAnchor alignment) {
    RectOf(obj);
    Text* t = obj->AddComponent<Text>(std::move(text));
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

Button* AddButton(GameObject* obj) {
    RectOf(obj);
    Button* b = obj->AddComponent<Button>();
    // Takes a graphic already on the object, which is why MakeButton adds its image first.
    b->SetTargetGraphic(obj->GetComponent<Graphic>());
    return b;
}

ToggleGroup* AddToggleGroup(GameObject* obj, bool allowSwitchOff) {
    ToggleGroup* g = obj->AddComponent<ToggleGroup>();
    g->allowSwitchOff = allowSwitchOff;
    return g;
}

CanvasGroup* AddCanvasGroup(GameObject* obj, float alpha) {
    CanvasGroup* g = obj->AddComponent<CanvasGroup>();
    g->SetAlpha(alpha);
    return g;
}

Image* MakeImage(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                 std::string sprite, Vector4 color) {
    return AddImage(MakeRect(parent, std::move(name), anchors, pos, size), std::move(sprite), color);
}

Text* MakeText(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
               std::string text, int fontSize, Vector4 color) {
    return AddText(MakeRect(parent, std::move(name), anchors, pos, size), std::move(text), fontSize, color);
}

Button* MakeButton(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                   std::string label, std::string sprite) {
    GameObject* obj = MakeRect(parent, std::move(name), anchors, pos, size);
    AddImage(obj, std::move(sprite));
    Button* b = AddButton(obj);
    // The label covers the whole button, but a Text is not a raycast target by default, so it does
    // not hide the button from the pointer.
    AddText(MakeFill(obj, "Text"), std::move(label));
    return b;
}

Toggle* MakeToggle(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                   std::string label, bool isOn, ToggleGroup* group) {
    GameObject* obj = MakeRect(parent, std::move(name), anchors, pos, size);
    Toggle* t = obj->AddComponent<Toggle>();
    GameObject* background = MakeFill(obj, "Background");
    // The toggle's own object carries no graphic for Awake to find, so the background is named as
    // the one to tint.
    t->SetTargetGraphic(AddImage(background));
    t->SetGraphic(AddImage(MakeFill(background, "Checkmark", 8.0f), "", kFillColor));
    AddText(MakeFill(obj, "Label"), std::move(label));
    // Set while the toggle has no group, so no other toggle is affected yet; joining then applies
    // the group rule. Of two toggles made on in one live group, the later stays on and the earlier
    // turns off, running its handlers.
    t->SetIsOnWithoutNotify(isOn);
    if (group) t->SetGroup(group);
    return t;
}

Slider* MakeSlider(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                   bool withHandle) {
    GameObject* obj = MakeRect(parent, std::move(name), anchors, pos, size);
    Slider* s = obj->AddComponent<Slider>();
    AddImage(MakeFill(obj, "Background"), "", kTrackColor);
    GameObject* fillArea = MakeFill(obj, "Fill Area");
    // The fill area is a parent whose extent does not depend on the value: the fill's anchors are
    // fractions of it, and without a handle the pointer is measured against it.
    s->SetFillRect(RectOf(AddImage(MakeFill(fillArea, "Fill"), "", kFillColor)->gameObject));
    if (withHandle) {
        GameObject* slideArea = MakeFill(obj, "Handle Slide Area");
        // A square handle as tall as the bar, centred on the value.
        GameObject* handle = MakeRect(slideArea, "Handle", kStretch, Vector2(0.0f), Vector2(size.y, 0.0f));
        Image* knob = AddImage(handle);
        s->SetTargetGraphic(knob);
        // This brings the handle's x anchors together at the value, leaving its width to the size
        // delta: a 300 x 40 slider gets a 40 x 40 handle.
        s->SetHandleRect(RectOf(handle));
    }
    return s;
}

InputField* MakeInputField(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                           std::string placeholder) {
    GameObject* obj = MakeRect(parent, std::move(name), anchors, pos, size);
    AddImage(obj, "", kFieldColor);
    InputField* f = obj->AddComponent<InputField>();
    f->SetTargetGraphic(obj->GetComponent<Graphic>());
    // The hint and the typed text share inset, font size and alignment, so both start at the same
    // place.
    Text* hint = AddText(MakeFill(obj, "Placeholder", 10.0f), std::move(placeholder), 32, kPlaceholderColor,
                         TextAnchor::MiddleLeft);
    Text* text = AddText(MakeFill(obj, "Text", 10.0f), "", 32, kTextColor, TextAnchor::MiddleLeft);
    f->SetPlaceholder(hint);
    f->SetTextComponent(text);
    return f;
}

}  // namespace engine::ui
