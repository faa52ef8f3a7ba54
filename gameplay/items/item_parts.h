#pragma once
// What the item templates are made of: looks from primitives, the trigger, animation clips that pose
// children, and the per-placement fields.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_assets.h"
#include "gameplay/build_helpers.h"
#include "gameplay/items/item_controller.h"
#include "nlohmann/json_fwd.hpp"

namespace engine {
enum class DeformKind;
class BoxCollider;
class PointCache;
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace stompwalk {

namespace item_parts {

// Items whose depth is measured from the fixed height 3 stand about 5 tall, so that their progress spans
// their top two units.
constexpr float kTallPress = ItemController::kPressHeight;
// Default Offset of the low items, about 2.2 tall.
constexpr float kLowOffset = 0.2f;
constexpr float kTriggerWidth = 2.4f;

// A mesh renderer drawing `parts` in `color`, registered under `name`.
engine::MeshRenderer* AddLook(engine::GameObject& obj, const std::string& name,
                              std::vector<engine::MeshPart> parts, engine::Vector4 color);
// The same with a painted pattern ("stripes", "checker", ...) in a second colour.
engine::MeshRenderer* AddPatternedLook(engine::GameObject& obj, const std::string& name,
                                       std::vector<engine::MeshPart> parts, engine::Vector4 color,
                                       engine::Vector4 second, const std::string& pattern);
// The item's trigger, from its base up to `top` (the item fits it to its placement when it wakes).
engine::BoxCollider* AddTrigger(engine::GameObject& obj, float top, float width, float depth);
// A track scaling the child at `path` ("" for the animated object) from `from` at t0 to `to` at t1.
engine::Track ScaleTrack(const std::string& path, engine::Vector3 from, engine::Vector3 to, float t0,
                         float t1);
engine::AnimatorState State(int value, engine::AnimationClip clip, std::string drivenBy = {});
std::shared_ptr<const engine::AnimatorController> Controller(std::string name,
                                                             std::vector<engine::AnimatorState> states);
// A liquid running out on the animated object: none in state 0, spreading in state 1, full in state 2.
// `onSpill` names the method that state 1 calls at 0.2 s (empty: none).
std::shared_ptr<const engine::AnimatorController> SpillController(const std::string& name,
                                                                  const std::string& onSpill = {});
// A deformer (Squash or Flatten) on `obj` that keeps the top of a body `height` tall under the sole all
// the way down (SoleDeformer). `amount` is the item's own crush at p = 1, kept where the sole allows it.
engine::PointCache* AddSoleDeformer(engine::GameObject& obj, engine::DeformKind kind, float amount,
                                    float height, bool pressedAtOffset);
// Reads `Offset` (default `defaultOffset`) and `IsEmoji` of one placement.
void ApplyFields(ItemController& item, const nlohmann::json& fields, float defaultOffset);

}  // namespace item_parts

// Fits the deformer on its object, once the item wakes where the scene placed it, so that the body's top
// stays under the sole: a shoe at progress p stands `travel` (1 - p) above the fully pressed height (the
// item's `Offset`, or a fixed height), and goes on down to the ground, which p past 1 still follows. An
// item taller than the sole's first press where it stands is drawn smaller, keeping its shape.
class SoleDeformer : public engine::Component {
  public:
    // The body's height above its base, unpressed.
    float height = 1.0f;
    // The fully pressed height (world): the item's `Offset`, or `pressedY`.
    bool pressedAtOffset = true;
    float pressedY = 3.0f;
    // How far the sole comes down per unit of progress.
    float travel = 2.0f;
    // The world height where a shoe first touches, when the item's trigger ends below the sole's height
    // at p = 0.
    float touchY = 1e9f;
    // What is left of the body under a planted shoe.
    static constexpr float kFlat = 0.2f;

    void Awake() override;
};

// Hands the animation events of a child's animator to the item above it, so that a spill clip on "spill"
// can call the item's OnSpill and OnEnd.
class ItemEventRelay : public engine::Component {
  public:
    explicit ItemEventRelay(std::vector<std::string> methods);
};

}  // namespace stompwalk
