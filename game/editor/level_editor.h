#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/editor/level_document.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Runtime;
class Text;
}  // namespace engine

namespace stompwalk {

// The level editor: the level's own scene built by the game's templates, seen by a free camera above the
// track, with a palette along the bottom, the selected placement's fields on the right and the commands
// along the top. A tap on the track places the armed palette entry or selects what is there; a drag
// moves the selection (snapped when let go) or pans the view; the wheel or a pinch zooms.
//
// Play runs the level as it stands in this same game, with the real rules, from the start or from where
// the camera looks, by the player or by the bot; the first result screen brings the editor back where it
// was. What the play changes of the player's record is put back, so that a test play costs nothing.
class LevelEditor : public engine::Component {
  public:
    static constexpr const char* kName = "LevelEditor";
    enum class Mode { Waiting, Editing, Loading, Playing, Result };
    enum class Outcome { None, Won, Lost };

    // The palette entry of the level's key, beside the template paths.
    static constexpr const char* kKeyTool = "Key";
    // In a browser, the persistent folder's copies of the levels saved there.
    static constexpr const char* kKeptLevels = "Levels";
    // Frames a result screen shows before the editor comes back.
    static constexpr int kResultFrames = 45;

    std::optional<LevelDocument> doc;
    Mode mode = Mode::Waiting;
    // The armed palette entry: a template path, kKeyTool, or "" for none.
    std::string tool;
    // The selected placement's index, or -1; the key is selected on its own.
    int selected = -1;
    bool keySelected = false;
    // Where the camera looks on the track, and from how far.
    // Right of the track's centre, so that the track shows left of the side panel.
    float focusX = 5.6f;
    float focusZ = 8.0f;
    float distance = 40.0f;
    Outcome lastPlay = Outcome::None;
    bool lastPlayByBot = false;
    // The last save's problems, or the last thing done.
    std::string status;
    // Quit the run on Exit (the editor was the run's mode), rather than go back to the game.
    bool quitOnExit = true;

    void Update() override;
    void LateUpdate() override;

    // The commands of the buttons and keys.
    void Arm(const std::string& entry);
    void Undo();
    void Redo();
    bool Save();
    void Play(bool fromHere, bool byBot);
    void Stop();
    void Exit();
    // Whether the bot wins the level as it stands, played headless on its own (the check of
    // stompwalk-check --play); the answer goes to the status line.
    void CheckWinnable();
    void RotateSelected();
    void DuplicateSelected();
    void DeleteSelected();
    // Steps the selected placement's field `key` by `direction` steps (a flag is switched).
    void StepField(const std::string& key, int direction);

    // A point of the canvas (720 x 1280, y up) on the track: x and z, or nothing when it looks at the sky.
    std::optional<engine::Vector2> CanvasToTrack(engine::Vector2 canvas) const;
    // The canvas point a world point is drawn at.
    engine::Vector2 WorldToCanvas(engine::Vector3 world) const;

  private:
    friend engine::GameObject* BuildLevelEditorCanvas(engine::Runtime& rt, LevelEditor*& out);
    friend LevelEditor* OpenLevelEditor(engine::Runtime& rt, int number, std::string* error);
    void TakeOver();
    void Rebuild();
    void RefreshPanel();
    void HandleKeys();
    void HandlePointer();
    // The item, marker or key under a track point, or the track piece there (`pieces`): sets selected or
    // keySelected; false for none.
    bool Pick(engine::Vector2 at, bool pieces);
    // Takes a scene file dropped on the window (or the page) for the level's scene.
    void OpenDropped(const std::string& path);
    void PlaceCamera();
    void Grab(engine::Vector2 at);
    engine::Vector2 DropTarget() const;
    void StartPlay();
    void WatchPlay();
    void BackToEditing();
    void ShowEditing(bool show);

    struct Row {
        engine::Handle<engine::GameObject> root;
        engine::Handle<engine::Text> label;
        engine::Handle<engine::Text> value;
        engine::Handle<engine::Button> minus;
        engine::Handle<engine::Button> plus;
        std::string key;
    };
    std::vector<Row> rows_;
    std::vector<std::pair<std::string, engine::Handle<engine::Image>>> palette_;
    engine::Handle<engine::GameObject> editing_;
    engine::Handle<engine::GameObject> stop_;
    engine::Handle<engine::Text> title_;
    engine::Handle<engine::Text> problems_;
    engine::Handle<engine::Text> status_;
    engine::Handle<engine::Image> save_;
    engine::Handle<engine::GameObject> selection_;
    engine::Handle<engine::GameObject> keyMarker_;

    // A drag under way: what it moves, and where it would drop.
    enum class Drag { None, Object, Key, Pan };
    Drag drag_ = Drag::None;
    engine::Vector2 dropAt_{0.0f};
    engine::Vector2 grabAt_{0.0f};
    engine::Vector2 grabFrom_{0.0f};
    bool dropped_ = false;

    // The play under way.
    bool playFromHere_ = false;
    int resultFrames_ = 0;
    std::optional<PlayerData> playerBefore_;
    std::optional<LotteryDataTable> poolBefore_;
};

// Opens the editor on level file `number` (0: a new level after the last) in a booted run. It takes over
// once the game has started its first level. Null, with `error` naming the file and the fault, when the
// level cannot be opened.
LevelEditor* OpenLevelEditor(engine::Runtime& rt, int number, std::string* error);

// Opens the editor on `number` (0: a new level) at the run's first frame, for a run started to edit: Exit
// quits it.
void OpenLevelEditorAtStart(engine::Runtime& rt, int number);

// The level file number whose record has the level ID `levelId`, or 0.
int LevelFileOfID(engine::Runtime& rt, int levelId);

}  // namespace stompwalk
