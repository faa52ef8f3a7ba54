#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/event_info.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
struct Gesture;
struct Material;
struct Mesh;
}  // namespace engine

namespace stompwalk {

// The walker's root ("Player"): turns horizontal drags into a speed, walks the legs along their facing, keeps
// them on the ground, drives the walk cycle, reports the progress toward the end marker, wears the chosen
// skins, walks itself to the end past the auto-walk marker and starts the win at the end marker.
class PlayerController : public engine::Component {
  public:
    using Materials = std::vector<std::shared_ptr<const engine::Material>>;
    using Meshes = std::vector<std::shared_ptr<const engine::Mesh>>;

    static constexpr const char* kName = "Player";
    // Where PlayerInit puts the walker; the ground probe then sets it on the track.
    static constexpr engine::Vector3 kStartPosition{2.8f, 2.0f, -13.5f};
    // The walking speed bounds a level may set: below the least the walk takes for ever, above the most
    // the walker runs past what it should stomp.
    static constexpr double kMinWalkRate = 0.5;
    static constexpr double kMaxWalkRate = 35.0;
    // Why a level scene's "MaxMoveRate" cannot be walked at ("" when it can); the walker then keeps its own.
    static std::string WalkRateProblem(double rate);
    // One walk cycle per this many units walked.
    static constexpr float kCycleLength = 22.0f;
    static constexpr int kGroundMask = 1 << 10;

    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::ParticleSystem> particleWin1;
    engine::Handle<engine::ParticleSystem> particleWin2;
    engine::Handle<engine::GameObject> goTEnd;
    engine::Handle<engine::SkinnedMeshRenderer> LeftSope;
    engine::Handle<engine::SkinnedMeshRenderer> RightSope;
    // The feet are two renderers in this rig, one per leg; SetFoot dresses both.
    engine::Handle<engine::Renderer> Foot;
    engine::Handle<engine::Renderer> RightFoot;
    // The bare thighs below the shorts, dressed with the feet.
    std::vector<engine::Handle<engine::Renderer>> Thighs;
    engine::Handle<engine::SkinnedMeshRenderer> LeftLine;
    engine::Handle<engine::SkinnedMeshRenderer> RightLine;
    float MoveRate = 10.0f;
    float AnimPlayRate = 1.0f;
    float Normalized = 0.0f;
    float MaxMoveRate = 1.5f;
    bool canMove = true;
    bool AutoMove = false;
    float AutoMoveRate = 9999.0f;
    bool isMain = true;
    bool CanInput = false;
    float Sensitivity = 5.0f;
    float dic = 0.0f;
    float curMoveRate = 0.0f;
    float A = 10.0f;
    Materials ShoeMaterial;
    Meshes LeftShoeMesh;
    Meshes RightShoeMesh;
    Materials FootMaterial;
    Materials LineMaterial;
    Meshes LeftLineMesh;
    Meshes RightLineMesh;
    // The walking speed bound the scene gave; the auto-walk marker raises MaxMoveRate for the dash to the
    // end, and a walker that outlives its level must not keep that bound into the next one.
    float sceneMaxMoveRate = 1.5f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void Walk(float target, bool isClamp);
    void Back(float offset) { Walk(offset, false); }
    void onWin();
    void OnWin();
    void onMove(const engine::Gesture& gesture);
    void Stagnate(float) { canMove = false; }
    void StagnateEnd(float) { canMove = true; }
    void onStagnate() { canMove = true; }

    void SetSope(const EventInfo& e);
    void SetFoot(const EventInfo& e);
    void SetLine(const EventInfo& e);
    void onUpdatePlayerMoveSpeed(const EventInfo& e);
    void onUpdatePlayerMaxSpeed(const EventInfo& e);
    void PlayerInit(const EventInfo& e);

  private:
    void getAllComponent();
    void addListener();
    void removeListener();
    void SetState(int state);
    // The first touch of a level closes the main menu and opens the level HUD.
    void OnPlayerTouch();
    // The level's own speed bound: its scene's "MaxMoveRate" setting, else the one the walker was given.
    float LevelMaxMoveRate() const;
    void FindEndMarker();
};

}  // namespace stompwalk
