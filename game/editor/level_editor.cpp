/*
 * Runs the level editor inside the live game: it turns touches and keys into changes of a level
 * document, and has the game rebuild its scene from the document's text after each change. Update
 * is a small state machine that waits for the game's first level, edits, loads a test play,
 * watches it for a result and comes back to editing. The document holds the truth; the scene on
 * screen is a product of it, and the selection is an index into the document's placements. A test
 * play borrows the game's managers, so the player's data is set aside before it and put back
 * before anything is saved. The functions at the end open an editor, at once or at the run's first
 * frame.
 */
#include "game/editor/level_editor.h"

#include <algorithm>
#include <cmath>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "engine/anim/camera.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/page.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/autoplay_bot.h"
#include "game/editor/level_rules.h"
#include "game/play_check.h"
#include "gameplay/camera_controller.h"
#include "gameplay/player_controller.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

// OpenLevelEditor uses `out` straight after this call, so the builder has to set it.
engine::GameObject* BuildLevelEditorCanvas(engine::Runtime& rt, LevelEditor*& out);

namespace {

using engine::Vector2;
using engine::Vector3;

// The camera looks down at the track at this angle, from `distance` along its line of sight.
constexpr float kPitch = 62.0f;
// The zoom is clamped to this range. Panning scales with the distance too, so the lower bound also
// keeps a drag from coming to a standstill.
constexpr float kMinDistance = 8.0f;
constexpr float kMaxDistance = 160.0f;
// How near a tap must come to an item or a marker to pick it.
constexpr float kPickRadius = 1.6f;

// The panels of a level under way, closed when the editor takes over.
constexpr UIPanelType kLevelPanels[] = {UIPanelType::Main,    UIPanelType::TopBar,  UIPanelType::Progress,
                                        UIPanelType::Win,     UIPanelType::Loss,    UIPanelType::Lottery,
                                        UIPanelType::NewSkin, UIPanelType::NewItem, UIPanelType::GiftBox};

// A panel that is not found counts as closed, so callers may ask about any type.
bool Open(UIPanelType type) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    return panel && panel->gameObject->activeSelf();
}

// Null while no walker stands in the scene; callers test for it on each use.
PlayerController* Walker() {
    engine::GameObject* obj = engine::GameObject::Find(PlayerController::kName);
    return obj ? obj->GetComponent<PlayerController>() : nullptr;
}

// Null without a main camera or without a controller on it.
CameraController* CameraRig() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->gameObject->GetComponent<CameraController>() : nullptr;
}

// Axis 0, 1, 2 is x, y, z. A placement with no "position" stands at the origin.
double At(const LevelDocument::Json& p, size_t axis) {
    return p.contains("position") ? p["position"][axis].get<double>() : 0.0;
}

}  // namespace

void LevelEditor::Update() {
    switch (mode) {
        case Mode::Waiting: {
            // The game's first level start is the editor's cue: every manager and the walker are up.
            PlayerController* walker = Walker();
            // TakeOver switches the walker's input off, so it waits until the walker has been
            // given it; the end marker shows that a level's scene is in.
            if (walker && walker->CanInput && engine::GameObject::Find("T_end") &&
                !GameManager::Instance().isFirst)
                TakeOver();
            return;
        }
        case Mode::Editing:
            HandleKeys();
            HandlePointer();
            return;
        case Mode::Loading:
            StartPlay();
            return;
        case Mode::Playing:
            WatchPlay();
            return;
        case Mode::Result:
            // WatchPlay sets the count to 45, so the 45th update after the result leaves the
            // result screen.
            if (--resultFrames_ <= 0) BackToEditing();
            return;
    }
}

void LevelEditor::LateUpdate() {
    if (mode != Mode::Editing) return;
    // The camera goes first: WorldToCanvas projects through it, and the markers would otherwise
    // trail the view by a frame.
    PlaceCamera();
    // The selection ring and the key's marker follow the camera.
    const auto show = [&](engine::GameObject* marker, bool on, Vector3 world) {
        // The handle is empty when the marker object is gone.
        if (!marker) return;
        marker->SetActive(on);
        if (!on) return;
        auto* rect = marker->GetComponent<engine::RectTransform>();
        rect->SetAnchoredPosition(WorldToCanvas(world));
    };
    Vector3 at(0.0f);
    bool on = false;
    if (drag_ == Drag::Object || drag_ == Drag::Key) {
        // During a drag the document is only asked for a snapped spot. It is changed once, when
        // the finger lifts, so a whole drag is one step of undo.
        const auto spot = keySelected ? doc->SnapKey(dropAt_.x, dropAt_.y)
                                      : doc->Snap(doc->Object(selected)["template"].get<std::string>(),
                                                  dropAt_.x, dropAt_.y);
        at = Vector3(float(spot.x), float(spot.y), float(spot.z));
        on = true;
        // What is dragged goes along with the finger; it is built anew where it lands.
        const engine::Scene* scene = runtime().scenes.activeScene();
        // Root i is taken for placement i only when the counts agree and the names match;
        // otherwise the object is left where it is rather than moving a wrong one. A track piece
        // keeps its own height from the document, other kinds take the snapped height.
        if (!keySelected && scene && scene->roots().size() == size_t(doc->Count()) &&
            scene->roots()[size_t(selected)]->name == doc->Object(selected).value("name", ""))
            scene->roots()[size_t(selected)]->transform->SetPosition(
                Vector3(at.x,
                        FindLevelKind(doc->Object(selected)["template"].get<std::string>())->family ==
                                KindFamily::Track
                            ? float(At(doc->Object(selected), 1))
                            : at.y,
                        at.z));
    } else if (keySelected) {
        const auto k = doc->keyPosition();
        at = Vector3(float(k.x), float(k.y), float(k.z));
        // The key's branch comes before the index test because `selected` is -1 while the key is
        // selected.
        on = true;
    } else if (selected >= 0 && selected < doc->Count()) {
        const auto& p = doc->Object(selected);
        at = Vector3(float(At(p, 0)), float(At(p, 1)), float(At(p, 2)));
        on = true;
    }
    show(selection_.get(), on, at);
    const auto key = doc->keyPosition();
    // The document keeps the key's old position until the drop, so this marker is hidden while the
    // key is dragged.
    show(keyMarker_.get(), doc->hasKey() && !(drag_ == Drag::Key),
         Vector3(float(key.x), float(key.y), float(key.z)));
}

// Reached both from the first wait and after each test play, so it has to clear away whatever
// panels, speed and walker position either one left behind.
void LevelEditor::TakeOver() {
    UIManager& ui = UIManager::Instance();
    for (UIPanelType type : kLevelPanels)
        if (Open(type)) ui.HidePanel(type);
    if (PlayerController* walker = Walker()) {
        walker->CanInput = false;
        walker->transform->SetPosition(PlayerController::kStartPosition);
    }
    // PlaceCamera writes the camera's transform each frame while editing; the game's own
    // controller must not move it as well.
    if (CameraController* rig = CameraRig()) rig->SetEnabled(false);
    runtime().time.timeScale = 1.0f;
    mode = Mode::Editing;
    ShowEditing(true);
    Rebuild();
}

// Call this after each change of the document: the scene is reloaded whole from its text. An undo
// may have taken away what was selected, so the selection is checked against the new state. With
// 12 placements left, index 12 is dropped and 11 still holds.
void LevelEditor::Rebuild() {
    runtime().scenes.LoadSceneText(doc->levelName(), doc->SceneText());
    if (selected >= doc->Count()) selected = -1;
    if (keySelected && !doc->hasKey()) keySelected = false;
    RefreshPanel();
}

void LevelEditor::PlaceCamera() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float pitch = glm::radians(kPitch);
    // The focus lies on the track's surface, so zooming closes in on the track even where it is
    // raised.
    const Vector3 focus(focusX, float(doc->SurfaceAt(focusZ)), focusZ);
    // Up by the sine and back by the cosine of the pitch. At distance 40 the camera stands about
    // 35.3 above the focus and 18.8 behind it.
    cam->transform->SetPosition(focus + Vector3(0.0f, std::sin(pitch), -std::cos(pitch)) * distance);
    cam->transform->SetRotation(engine::Euler(kPitch, 0.0f, 0.0f));
}

// Empty when there is no camera or the point looks level or upward.
std::optional<Vector2> LevelEditor::CanvasToTrack(Vector2 canvas) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const Vector2 size(float(cam->pixelWidth), float(cam->pixelHeight));
    const float scale = engine::Input::ReferenceScale(size);
    // The canvas centre (360, 640) maps to the middle of the picture. At a scale of 1.5 on 1080 x
    // 1920 pixels, canvas (0, 0) becomes (-540, -960) + (540, 960), which is pixel (0, 0).
    const Vector2 pixel = (canvas - Vector2(360.0f, 640.0f)) * scale + size * 0.5f;
    const engine::Camera::Ray ray = cam->ScreenPointToRay(Vector3(pixel, 0.0f));
    // A ray that does not point clearly downward never meets the track ahead, and the division
    // below would blow up near zero.
    if (ray.direction.y >= -1e-4f) return std::nullopt;
    // Onto the ground plane, then onto the track's surface where that lands.
    float y = 0.0f;
    Vector3 hit(0.0f);
    // Each pass meets the plane at the height found by the pass before. Over a flat stretch at
    // height 2 the first pass hits height 0 and reads 2, the second hits at 2, and the third
    // changes nothing.
    for (int i = 0; i < 3; ++i) {
        hit = ray.GetPoint((y - ray.origin.y) / ray.direction.y);
        y = float(doc->SurfaceAt(hit.z));
    }
    return Vector2(hit.x, hit.z);
}

// The reverse of the mapping in CanvasToTrack; the two must keep the same centre and scale.
// Without a camera it gives (0, 0).
Vector2 LevelEditor::WorldToCanvas(Vector3 world) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return Vector2(0.0f);
    const Vector2 size(float(cam->pixelWidth), float(cam->pixelHeight));
    const Vector3 screen = cam->WorldToScreenPoint(world);
    return (Vector2(screen) - size * 0.5f) / engine::Input::ReferenceScale(size) + Vector2(360.0f, 640.0f);
}

// Items, markers and the key are picked by nearness, track pieces by the rectangle they cover. The
// two are separate passes so that the caller can put the palette between them.
bool LevelEditor::Pick(Vector2 at, bool pieces) {
    // The nearest wins, and only when strictly inside the radius. On a tie the earlier candidate
    // stays, and the key is tried first.
    float best = kPickRadius;
    int found = -1;
    bool key = false;
    if (!pieces && doc->hasKey()) {
        const auto k = doc->keyPosition();
        const float d = glm::distance(at, Vector2(float(k.x), float(k.z)));
        if (d < best) best = d, key = true;
    }
    for (int i = 0; i < doc->Count(); ++i) {
        if (!doc->Editable(i)) continue;
        const auto& p = doc->Object(i);
        const LevelKind* kind = FindLevelKind(p["template"].get<std::string>());
        if ((kind->family == KindFamily::Track) != pieces) continue;
        if (pieces) {
            // A piece's position is its near edge along the track and its middle across it. One at
            // z 32 without fields covers z 32 to 48 and 5 to either side.
            const double start = At(p, 2);
            const double length = p.contains("fields") ? p["fields"].value("length", 16.0) : 16.0;
            const double width = p.contains("fields") ? p["fields"].value("width", 10.0) : 10.0;
            // The last piece laid over a spot is the one on top.
            if (at.y >= start && at.y <= start + length && std::fabs(at.x - At(p, 0)) <= width / 2.0)
                found = i;
            continue;
        }
        // A marker spans the track: only its place along it counts.
        const float dx = kind->family == KindFamily::Marker ? 0.0f : at.x - float(At(p, 0));
        // A marker at z 40 tapped at x 4, z 41 is 1 away, not 4.1, and so is picked.
        const float d = glm::length(Vector2(dx, at.y - float(At(p, 2))));
        if (d < best) best = d, found = i, key = false;
    }
    // A miss leaves the old selection alone; clearing it is up to the caller.
    if (!key && found < 0) return false;
    // Either the key or a placement is selected, never both; the commands rely on this.
    keySelected = key;
    selected = key ? -1 : found;
    return true;
}

// Needs a selection, so it follows a successful Pick. It notes where the finger and the grabbed
// thing were.
void LevelEditor::Grab(Vector2 at) {
    grabAt_ = at;
    if (keySelected) {
        const auto k = doc->keyPosition();
        grabFrom_ = Vector2(float(k.x), float(k.z));
    } else {
        const auto& p = doc->Object(selected);
        grabFrom_ = Vector2(float(At(p, 0)), float(At(p, 2)));
    }
}

// A piece at z 32 grabbed at z 40 and let go at z 44 goes to 36.
Vector2 LevelEditor::DropTarget() const {
    // Where it was, moved as far as the finger: a long piece is not pulled to the finger by its start.
    return grabFrom_ + (dropAt_ - grabAt_);
}

void LevelEditor::HandleKeys() {
    const engine::Input& in = runtime().Get<engine::Input>();
    if (in.GetKeyDown(engine::Key::Z)) Undo();
    if (in.GetKeyDown(engine::Key::Y)) Redo();
    if (in.GetKeyDown(engine::Key::S)) Save();
    if (in.GetKeyDown(engine::Key::P)) Play(true, false);
    if (in.GetKeyDown(engine::Key::W)) CheckWinnable();
    if (in.GetKeyDown(engine::Key::R)) RotateSelected();
    if (in.GetKeyDown(engine::Key::C)) DuplicateSelected();
    if (in.GetKeyDown(engine::Key::Backspace)) DeleteSelected();
    // Several files dropped together are opened in turn, so the last one that is a scene stands.
    for (const std::string& path : in.droppedFiles())
        OpenDropped(path);
    if (const float zoom = in.zoom(); zoom != 0.0f)
        distance = std::clamp(distance * std::pow(0.85f, zoom), kMinDistance, kMaxDistance);
}

void LevelEditor::OpenDropped(const std::string& path) {
    std::string error;
    std::optional<std::string> text = engine::Files::ReadFile(path, &error);
    const std::string name = std::filesystem::path(path).filename().string();
    // The scene is replaced only when the file could be read; `error` comes from whichever of the
    // two steps failed.
    if (text && doc->ReplaceScene(*text, &error)) {
        status = "Opened " + name;
        // The old index means nothing in the new scene.
        selected = -1;
        keySelected = false;
        Rebuild();
        return;
    }
    status = "Not opened: " + name + ": " + error;
    RefreshPanel();
}

void LevelEditor::HandlePointer() {
    const engine::Input& in = runtime().Get<engine::Input>();
    // The walk keys make a touch of their own; the editor has no use for it.
    if (in.walkHeld()) return;
    const engine::Gesture* gesture = in.currentGesture();
    if (!gesture) return;
    // May be empty, and each case below copes with that: a touch on the sky can still pan.
    const std::optional<Vector2> at = CanvasToTrack(gesture->position);
    switch (gesture->type) {
        case engine::GestureType::TouchBegan: {
            dropped_ = false;
            // A touch pans unless it picks something below. That holds after a placement too:
            // moving on with the same finger moves the view, not the new object.
            drag_ = Drag::Pan;
            if (!at) return;
            dropAt_ = *at;
            // What stands on the track comes before the palette, the palette before the track itself.
            if (Pick(*at, false)) {
                drag_ = keySelected ? Drag::Key : Drag::Object;
                Grab(*at);
            } else if (tool == kKeyTool) {
                doc->PlaceKey(at->x, at->y);
                keySelected = true;
                selected = -1;
                Rebuild();
            } else if (!tool.empty()) {
                // -1 when it cannot be placed there; then nothing is selected and the scene needs
                // no reload.
                const int placed = doc->Place(tool, at->x, at->y);
                keySelected = false;
                selected = placed;
                if (placed >= 0) Rebuild();
            } else if (Pick(*at, true)) {
                drag_ = Drag::Object;
                Grab(*at);
            } else {
                selected = -1;
                keySelected = false;
            }
            RefreshPanel();
            return;
        }
        case engine::GestureType::Drag:
            if (drag_ == Drag::Pan) {
                // The track follows the finger.
                const float perUnit = distance / 900.0f;
                focusZ = std::clamp(focusZ - gesture->swipe.y * perUnit * 1.4f, -60.0f, 1000.0f);
                focusX = std::clamp(focusX - gesture->swipe.x * perUnit, -20.0f, 26.0f);
            } else if (at) {
                dropAt_ = *at;
                // Tells a drag from a tap. A tap that only selects must not reach Move, or it
                // would add a step of undo.
                dropped_ = true;
            }
            return;
        case engine::GestureType::TouchEnded:
            // When the finger lifts over the sky, the last point on the track stands.
            if (at && drag_ != Drag::Pan) dropAt_ = *at;
            if (dropped_ && drag_ == Drag::Key) {
                const Vector2 to = DropTarget();
                doc->PlaceKey(to.x, to.y);
                Rebuild();
            } else if (dropped_ && drag_ == Drag::Object && selected >= 0) {
                const Vector2 to = DropTarget();
                // The index comes back from the document and becomes the selection; -1 clears it.
                selected = doc->Move(selected, to.x, to.y);
                Rebuild();
            }
            drag_ = Drag::None;
            dropped_ = false;
            return;
        case engine::GestureType::Stationary:
            return;
    }
}

// Choosing the armed entry again disarms it, after which taps on the track select pieces.
void LevelEditor::Arm(const std::string& entry) {
    tool = tool == entry ? "" : entry;
    RefreshPanel();
}

void LevelEditor::Undo() {
    if (doc->Undo()) Rebuild();
}

void LevelEditor::Redo() {
    if (doc->Redo()) Rebuild();
}

bool LevelEditor::Save() {
    const LevelDocument::SaveResult result = doc->Save();
    // A page's content folder goes with the tab: the level is kept in the browser's storage as well, and
    // offered as a download.
    if (result.saved && engine::InPage()) {
        // OpenLevelEditor looks for the kept copy under this same name.
        const std::string file = doc->levelName() + ".json";
        std::string error;
        // A failure here is only logged: the save itself has already succeeded, and the download
        // is still offered.
        if (engine::Files::WriteAtomic(runtime().files.PersistentPath(kKeptLevels) / file, doc->SceneText(),
                                       &error) == engine::Files::WriteResult::Failed)
            engine::Log::Warning("the level is not kept in this browser: " + error);
        engine::OfferDownload(file, doc->SceneText());
    }
    status = result.saved ? "Saved " + doc->levelName()
                          : "Not saved: " + std::to_string(result.problems.size()) + " problem" +
                                (result.problems.size() == 1 ? "" : "s");
    RefreshPanel();
    return result.saved;
}

void LevelEditor::CheckWinnable() {
    // The check plays a level file by its number, and a new level has no file yet.
    if (doc->isNew()) {
        status = "Save the new level first: the check plays it as part of the content";
    } else {
        // A play of its own, headless, from a fresh start on the level as it stands here.
        const LevelPlay play = PlayLevelDraft(doc->root(), doc->number(), doc->RecordText(), doc->SceneText(),
                                              AutoplayFrameBudget(1));
        status = play.won ? "The bot can win it (" + std::to_string(play.frames) + " frames)"
                          : "The bot cannot win it: " + play.why;
    }
    RefreshPanel();
}

void LevelEditor::RotateSelected() {
    // Eight turns of 45 degrees make a full circle.
    if (selected >= 0 && doc->Rotate(selected, 45.0) >= 0) Rebuild();
}

void LevelEditor::DuplicateSelected() {
    if (selected < 0) return;
    if (const int copy = doc->Duplicate(selected); copy >= 0) {
        // The copy becomes the selection, so repeated presses lay a row, each copy going on from
        // the last.
        selected = copy;
        Rebuild();
    }
}

// The selection is dropped before the rebuild, because the removed placement's index may now name
// another one.
void LevelEditor::DeleteSelected() {
    if (keySelected && doc->RemoveKey()) {
        keySelected = false;
        Rebuild();
    } else if (selected >= 0 && doc->Remove(selected)) {
        selected = -1;
        Rebuild();
    }
}

void LevelEditor::StepField(const std::string& key, int direction) {
    if (selected < 0 || !doc->Editable(selected)) return;
    const auto& p = doc->Object(selected);
    const LevelKind* kind = FindLevelKind(p["template"].get<std::string>());
    // Only fields that the kind has a rule for can be stepped; any other key does nothing.
    for (const FieldRule& rule : kind->fields) {
        if (rule.key != key) continue;
        const LevelDocument::Json fields = p.value("fields", LevelDocument::Json::object());
        // The direction does not matter for a flag. A missing flag counts as false, so the first
        // step turns it on.
        if (rule.kind == FieldKind::Flag) {
            doc->SetField(selected, key, !fields.value(key, false));
        } else {
            // A missing field starts from the rule's fallback: with a fallback of 10 and a step of
            // 0.5, one step down writes 9.5. Nothing is clamped here, since the bounds are checked
            // on saving.
            const double now =
                fields.contains(key) && fields[key].is_number() ? fields[key].get<double>() : rule.fallback;
            doc->SetField(selected, key, now + rule.step * direction);
        }
        Rebuild();
        return;
    }
}

void LevelEditor::Play(bool fromHere, bool byBot) {
    // A second call during a play would store the test's player data as the data to put back.
    if (mode != Mode::Editing) return;
    GameManager& gm = GameManager::Instance();
    std::string error;
    // Parsed before anything is touched, so a bad record leaves the game as it was.
    std::optional<LevelData> record = ParseRecord<LevelData>(doc->RecordText(), &error);
    if (!record) {
        status = "Cannot play: " + error;
        RefreshPanel();
        return;
    }
    // The play is a test: what it changes of the player's progress is put back afterwards.
    playerBefore_ = gm.Player;
    poolBefore_ = gm.SpecialPrizePool;
    // The game reads the level's record from this table, so the draft goes in for the play.
    LevelManager::Instance().LevelTable[record->LevelID] = *record;
    // Set after the player's data was copied, so the player's real level comes back with the rest.
    gm.Player.CurLevelID = record->LevelID;
    playFromHere_ = fromHere;
    lastPlayByBot = byBot;
    lastPlay = Outcome::None;
    // The pointer is not handled during a play, so a drag still open here would never see its end.
    drag_ = Drag::None;
    runtime().scenes.LoadSceneText(doc->levelName(), doc->SceneText());
    mode = Mode::Loading;
    ShowEditing(false);
}

void LevelEditor::StartPlay() {
    // The scene came in at the end of the last frame; the level starts as a loading panel starts it.
    if (CameraController* rig = CameraRig()) rig->SetEnabled(true);
    GameEventManager::Instance().Invoke(EventID::PlayerInit);
    GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start);
    PlayerController* walker = Walker();
    const float startZ = PlayerController::kStartPosition.z;
    // With the view at or before the start, playing from here is the same as playing from the
    // start.
    if (walker && playFromHere_ && focusZ > startZ) {
        // Off the marker's dash and short of the end: at least a few steps before it.
        const int end = doc->Find("T_end");
        const float endZ = end >= 0 ? float(At(doc->Object(end), 2)) : focusZ;
        // With the end at z 100, a view at 97 starts the walker at 94 and a view at 50 at 50.
        // Without an end marker the start is 6 before the view.
        const float z = std::min(focusZ, endZ - 6.0f);
        // On a track too short for that, the walker keeps the normal start. Otherwise it is set 2
        // above the surface.
        if (z > startZ)
            walker->transform->SetPosition(
                {PlayerController::kStartPosition.x, float(doc->SurfaceAt(z)) + 2.0f, z});
    }
    if (lastPlayByBot) {
        Autoplay& bot = runtime().Get<Autoplay>();
        // The result panel has to stay up: WatchPlay knows the outcome by it.
        bot.leaveResultScreens = false;
        bot.enabled = true;
    }
    mode = Mode::Playing;
}

void LevelEditor::WatchPlay() {
    // The lottery panel counts as a win as well, since it can be the one showing when the play is
    // looked at.
    const bool won = Open(UIPanelType::Win) || Open(UIPanelType::Lottery);
    const bool lost = Open(UIPanelType::Loss);
    if (!won && !lost) return;
    lastPlay = won ? Outcome::Won : Outcome::Lost;
    if (Autoplay* bot = runtime().Find<Autoplay>()) bot->enabled = false;
    // Reads, for example, "The bot won from the start" or "lost from here".
    status = std::string(lastPlayByBot ? "The bot " : "") + (won ? "won" : "lost") +
             (playFromHere_ ? " from here" : " from the start");
    resultFrames_ = kResultFrames;
    mode = Mode::Result;
}

void LevelEditor::Stop() {
    // Does nothing in the other modes, where there is no running play to come back from.
    if (mode != Mode::Playing && mode != Mode::Result) return;
    if (Autoplay* bot = runtime().Find<Autoplay>()) bot->enabled = false;
    // Set before going back, because the rebuild on the way refreshes the panel that shows it.
    status = "Stopped";
    BackToEditing();
}

void LevelEditor::BackToEditing() {
    GameManager& gm = GameManager::Instance();
    // The player's data and the prize pool go back before SaveData, so that what is stored is the
    // player's own progress and not the test's. Both copies are then emptied.
    if (playerBefore_) gm.Player = *playerBefore_;
    if (poolBefore_) gm.SpecialPrizePool = *poolBefore_;
    gm.IsShowLottery = false;
    gm.CurScore = 0;
    playerBefore_.reset();
    poolBefore_.reset();
    gm.SaveData();
    if (PlayerController* walker = Walker()) {
        GameEventManager::Instance().Invoke(EventID::PlayerInit);
        // After PlayerInit, so that the walker ends up without input whatever the event did to it.
        walker->CanInput = false;
    }
    // Hides the result panel, parks the walker and reloads the edited scene over the played one.
    TakeOver();
}

void LevelEditor::Exit() {
    // A run that was started only to edit has no game to return to.
    if (quitOnExit) {
        runtime().Get<engine::Application>().Quit();
        return;
    }
    // Back to the game at the player's level, as a level is left for the next.
    if (CameraController* rig = CameraRig()) rig->SetEnabled(true);
    UIManager::Instance().ShowPanel(UIPanelType::Loading1);
    gameObject->SetActive(false);
    engine::Destroy(gameObject);
}

namespace {

// Opens the editor at the first frame, once the boot has placed the managers.
class EditorAtStart : public engine::RuntimeService {
  public:
    explicit EditorAtStart(engine::Runtime& rt) : rt_(rt) {}
    int number = 0;
    bool pending = false;
    void OnPhase(engine::FramePhase phase) override {
        // Checked in each phase of each frame, but acts only once, in the input phase after a
        // request.
        if (phase != engine::FramePhase::Input || !pending) return;
        // Cleared before the attempt, so a level that cannot be opened is logged once and not
        // tried again each frame.
        pending = false;
        std::string error;
        if (!OpenLevelEditor(rt_, number, &error)) engine::Log::Error(error);
    }

  private:
    engine::Runtime& rt_;
};

}  // namespace

// Only notes the request; the service opens the editor later, when the managers are there.
void OpenLevelEditorAtStart(engine::Runtime& rt, int number) {
    EditorAtStart& start = rt.Get<EditorAtStart>();
    start.number = number;
    start.pending = true;
}

// A file's number and its record's level ID may differ, so the records are read in turn until one
// matches. Files that cannot be read or parsed are passed over. OpenLevelEditor takes 0 as a new
// level, so a caller has to tell "not found" apart first.
int LevelFileOfID(engine::Runtime& rt, int levelId) {
    for (int n : LevelManager::LevelFileNumbers(rt.files.assetsRoot)) {
        std::optional<std::string> text = rt.files.ReadAsset(LevelManager::LevelFile(n));
        std::optional<LevelData> record = text ? ParseRecord<LevelData>(*text) : std::nullopt;
        if (record && record->LevelID == levelId) return n;
    }
    return 0;
}

LevelEditor* OpenLevelEditor(engine::Runtime& rt, int number, std::string* error) {
    std::optional<LevelDocument> doc = number > 0 ? LevelDocument::Open(rt.files.assetsRoot, number, error)
                                                  : LevelDocument::NewLevel(rt.files.assetsRoot);
    // Returning before the old editor is destroyed means that a failed opening leaves the one on
    // screen untouched.
    if (!doc) return nullptr;
    if (engine::GameObject* old = engine::GameObject::Find(LevelEditor::kName)) engine::Destroy(old);
    LevelEditor* editor = nullptr;
    BuildLevelEditorCanvas(rt, editor);
    // The canvas is built before the editor has its document, so the builder must not use `doc`.
    editor->doc = std::move(doc);
    // A level kept in this browser's storage comes back as it was saved.
    if (engine::InPage()) {
        const auto kept =
            rt.files.PersistentPath(LevelEditor::kKeptLevels) / (editor->doc->levelName() + ".json");
        // Replaced only when the text differs, so an unchanged level does not open with a step of
        // undo. When it does differ, one undo shows the level file's own scene.
        if (std::optional<std::string> text = engine::Files::ReadFile(kept);
            text && *text != editor->doc->SceneText())
            editor->doc->ReplaceScene(*text, nullptr);
    }
    editor->status =
        editor->doc->isNew() ? "New level " + editor->doc->levelName() : editor->doc->levelName();
    // The editing panels stay hidden while the editor waits; TakeOver shows them.
    editor->ShowEditing(false);
    return editor;
}

}  // namespace stompwalk
