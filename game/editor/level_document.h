#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stompwalk {

// One level as the editor holds it: its scene ("Scenes/<LevelName>.json") and its record
// ("Data/Level/Level<n>.json"), kept in the files' own key order so that a save writes back what it read,
// byte for byte, and an edit changes only the lines it touches.
//
// Every change goes through the operations below, each one step of undo. Positions snap to the track: an
// item to the nearer foot's path, a track piece and a marker to the centre line, all to a grid along it, and
// everything onto the surface of the track under it.
class LevelDocument {
  public:
    using Json = nlohmann::ordered_json;

    // The grid along the track, and how many steps undo keeps.
    static constexpr double kGrid = 0.5;
    static constexpr size_t kUndoSteps = 200;
    // How far above the track a key floats.
    static constexpr double kKeyHeight = 1.0;

    // Opens level file `number` below `assetsRoot`; nullopt with `error` naming the file and the fault.
    static std::optional<LevelDocument> Open(const std::filesystem::path& assetsRoot, int number,
                                             std::string* error);
    // A new level after the last level file: a short straight track with its markers, nothing on it.
    static LevelDocument NewLevel(const std::filesystem::path& assetsRoot);

    const std::filesystem::path& root() const { return root_; }
    int number() const { return number_; }
    bool isNew() const { return isNew_; }
    const std::string& levelName() const { return levelName_; }
    const Json& scene() const { return state_.scene; }
    const Json& record() const { return state_.record; }
    std::string SceneText() const;
    std::string RecordText() const;
    // Whether anything changed since the last save or the opening.
    bool dirty() const { return dirty_; }

    // --- Placements: indices into the scene's "objects" ---
    int Count() const { return static_cast<int>(state_.scene["objects"].size()); }
    const Json& Object(int i) const { return state_.scene["objects"][static_cast<size_t>(i)]; }
    // Whether the editor moves and changes this placement (items, track pieces and markers; not the
    // scene's scenery, fracture controller or key canvas).
    bool Editable(int i) const;
    // The placement of `name` (the first), or -1.
    int Find(const std::string& name) const;

    // Where a placement of `path` dropped at (x, z) comes to rest: x and z snapped, y on the track.
    struct Spot {
        double x, y, z;
    };
    Spot Snap(const std::string& path, double x, double z) const;
    // The height of the track's surface at z on the centre line (the highest piece there, 0 off the track).
    double SurfaceAt(double z) const;

    // Each returns the placement's index, or -1 (and changes nothing) when it cannot.
    int Place(const std::string& path, double x, double z);
    int Move(int i, double x, double z);
    // Turns an item by `degrees` about the vertical.
    int Rotate(int i, double degrees);
    // A copy one footfall on, under the other foot (a track piece: right after the original).
    int Duplicate(int i);
    bool Remove(int i);
    // Sets a field the placement's kind reads; out of bounds is allowed, and refuses the save.
    bool SetField(int i, const std::string& key, const Json& value);

    // The level's one key pickup: its record's HasKey and KeyPos. A key stands over a foot's path or the
    // centre line, kKeyHeight above the track.
    Spot SnapKey(double x, double z) const;
    bool hasKey() const;
    Spot keyPosition() const;
    void PlaceKey(double x, double z);
    bool RemoveKey();

    // Takes the scene of another file (a level file dropped on the window) in place of this one, as one
    // step of undo; false, with `error` saying why, when it is no scene file.
    bool ReplaceScene(const std::string& text, std::string* error);

    bool Undo();
    bool Redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // What the content check finds wrong with the level as it stands, as "file: what".
    std::vector<std::string> Problems() const;

    struct SaveResult {
        bool saved = false;
        // Nothing is written when there is one.
        std::vector<std::string> problems;
    };
    // Checks, then writes the scene and the record; a new level also joins the level table (the last
    // level leads on to it, and Config.json counts it). Each file is written whole or not at all.
    SaveResult Save();

  private:
    struct State {
        Json scene;
        Json record;
    };
    LevelDocument() = default;
    // Before each change: the state goes on the undo list.
    void Remember();
    Json& MutableObject(int i) { return state_.scene["objects"][static_cast<size_t>(i)]; }
    void SetPosition(Json& p, const Spot& at);
    std::filesystem::path SceneFile() const;
    std::filesystem::path RecordFile() const;

    std::filesystem::path root_;
    int number_ = 0;
    bool isNew_ = false;
    bool dirty_ = false;
    std::string levelName_;
    State state_;
    std::vector<State> undo_;
    std::vector<State> redo_;
    std::set<std::string> registered_;
};

}  // namespace stompwalk
