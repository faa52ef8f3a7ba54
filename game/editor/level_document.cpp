/*
 * Holds one level in memory as two JSON values, its scene and its record, and turns editor actions
 * into changes of them. Open or NewLevel fills the document, edits go through placement indexes
 * into the scene's "objects", and Save writes the files once Problems comes back empty. An edit
 * first checks its input, then calls Remember to store a copy of both values, and only then
 * changes them; a change made before Remember could not be undone. Undo and Redo exchange whole
 * states, so scene edits and key edits share one history. Snap, SnapKey and SurfaceAt decide where
 * things stand, so heights follow the track pieces in the scene.
 */
#include "game/editor/level_document.h"

#include <algorithm>
#include <cmath>

#include "core/level_manager.h"
#include "engine/core/files.h"
#include "game/content_check.h"
#include "game/editor/level_rules.h"
#include "game/scene_check.h"

namespace stompwalk {
namespace {

namespace fs = std::filesystem;
using Json = LevelDocument::Json;

// The items whose depth is measured from a fixed height keep their Offset wherever they stand.
bool FixedHeight(const std::string& path) {
    return path == "Items/Cup" || path == "Items/Sushi" || path == "Items/Duck" || path == "Items/Balloon";
}

// Snapped and typed-in values go into the file rounded, so that 0.1 + 0.2 is written 0.3.
double Tidy(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // Rounding a tiny negative value gives -0.0, which would be written with its sign. Since -0.0
    // == 0.0 holds, this line turns it into plain 0.0: -0.0004 becomes 0.0.
    return r == 0.0 ? 0.0 : r;
}

// Reads one axis of a placement, 0 for x, 1 for y and 2 for z. A missing position, one that is not
// an array of three, or an axis that is not a number reads as 0.0, so callers need no checks of
// their own.
double Coordinate(const Json& p, size_t axis) {
    auto it = p.find("position");
    return it != p.end() && it->is_array() && it->size() == 3 && (*it)[axis].is_number()
               ? (*it)[axis].get<double>()
               : 0.0;
}

// A missing field and one that is not a number both give `fallback`, so the value a caller passes
// stands for the field when the scene leaves it out.
double NumberField(const Json& p, const char* key, double fallback) {
    auto fields = p.find("fields");
    if (fields == p.end() || !fields->is_object()) return fallback;
    auto it = fields->find(key);
    return it != fields->end() && it->is_number() ? it->get<double>() : fallback;
}

// Callers that don't care why a read failed may pass a null `error`, as NewLevel does for the
// first level's settings.
std::optional<Json> ReadJson(const fs::path& file, std::string* error) {
    std::string why;
    std::optional<std::string> text = engine::Files::ReadFile(file, &why);
    if (!text) {
        if (error) *error = why;
        return std::nullopt;
    }
    // The checks read it as the game does first: duplicate members and too deep nesting are refused there.
    nlohmann::json plain;
    if (!engine::Files::ParseJson(*text, plain, &why)) {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    }
    // Json::parse throws on malformed text; ParseJson has already turned such text away above, so
    // bad input ends as an error string instead of an exception.
    return Json::parse(*text);
}

Json NewPlacement(const std::string& path, const std::string& name, double x, double y, double z) {
    // The position is an array of three numbers in x, y, z order, the shape Coordinate reads back.
    return Json{{"template", path}, {"name", name}, {"position", {Tidy(x), Tidy(y), Tidy(z)}}};
}

}  // namespace

// Reads the record before the scene, because the scene's file name comes from the record's
// "LevelName". Each failure fills `error`, when given, and returns nothing, so a half-loaded
// document never reaches the caller.
std::optional<LevelDocument> LevelDocument::Open(const fs::path& assetsRoot, int number, std::string* error) {
    LevelDocument doc;
    doc.root_ = assetsRoot;
    doc.number_ = number;
    std::optional<Json> record = ReadJson(doc.RecordFile(), error);
    if (!record) return std::nullopt;
    if (!record->is_object() || !record->contains("LevelName") || !(*record)["LevelName"].is_string()) {
        if (error) *error = doc.RecordFile().string() + ": has no \"LevelName\"";
        return std::nullopt;
    }
    doc.levelName_ = (*record)["LevelName"].get<std::string>();
    // The name becomes part of a path in SceneFile, so it has to pass this check before that path
    // is built.
    if (std::string why = LevelManager::LevelSceneProblem(doc.levelName_); !why.empty()) {
        if (error) *error = doc.RecordFile().string() + ": " + why;
        return std::nullopt;
    }
    std::optional<Json> scene = ReadJson(doc.SceneFile(), error);
    if (!scene) return std::nullopt;
    // `plain` only receives the result of the scene check and is dropped; the document keeps the
    // Json values it read itself.
    nlohmann::json plain;
    if (std::string why = engine::SceneManager::ParseSceneFile(scene->dump(), plain); !why.empty()) {
        if (error) *error = doc.SceneFile().string() + ": " + why;
        return std::nullopt;
    }
    doc.state_ = {std::move(*scene), std::move(*record)};
    doc.registered_ = RegisteredTemplates(assetsRoot);
    return doc;
}

// Builds the level in memory only. It takes the number after the last level file, and isNew_ tells
// Save to link it into the level table as well as write its own files.
LevelDocument LevelDocument::NewLevel(const fs::path& assetsRoot) {
    LevelDocument doc;
    doc.root_ = assetsRoot;
    doc.isNew_ = true;
    doc.dirty_ = true;
    doc.number_ = LevelManager::LevelFileCount(assetsRoot) + 1;
    doc.levelName_ = "Level" + std::to_string(doc.number_);
    doc.state_.record = Json{{"LevelID", doc.number_},
                             {"NextLevelID", 1},
                             {"LevelName", doc.levelName_},
                             {"NextLevelName", "Level1"},
                             {"PassScore", 0},
                             {"IconID", 0},
                             {"BGID", 0},
                             {"HasKey", false},
                             {"KeyPosX", 0},
                             {"KeyPosY", 0},
                             {"KeyPosZ", 0}};
    // The first level's sky and colours, when there is one to take them from.
    Json settings = Json{{"MaxMoveRate", 1.5}};
    if (auto first = ReadJson(assetsRoot / "Scenes" / "Level1.json", nullptr);
        first && first->is_object() && first->contains("settings") && (*first)["settings"].is_object())
        settings = (*first)["settings"];
    // From behind the start to past the finish, in tiles as the generator lays them.
    constexpr double kTile = 22.0, kFirstTile = -40.5, kEnd = 60.0;
    Json objects = Json::array();
    double z = kFirstTile;
    // Tiles are 22 long but laid 21 apart, so neighbours overlap by 1 and leave no gap. They start
    // at -40.5, -19.5, 1.5, 22.5, 43.5 and 64.5; the loop ends with z at 85.5, which the scenery
    // length below still uses.
    for (; z < kEnd + 20.0; z += kTile - 1.0) {
        Json ground = NewPlacement("Track/Ground", "Ground", kTrackCentreX, 0.0, z);
        ground["fields"] = {{"length", kTile}, {"width", 10.0}};
        objects.push_back(std::move(ground));
    }
    objects.push_back(NewPlacement("UI/KeyCanvas", "KeyCanvas", 0.0, 0.0, 0.0));
    objects.push_back(NewPlacement("Effects/Fracture", "Fracture", 0.0, 0.0, 0.0));
    objects.push_back(NewPlacement("Track/AutoWalk", "TAuto", kTrackCentreX, 0.0, kEnd - 20.0));
    objects.push_back(NewPlacement("Track/End", "T_end", kTrackCentreX, 0.0, kEnd));
    Json scenery = NewPlacement("Track/Scenery", "Scenery", kTrackCentreX, 0.0, -40.0);
    // Length and finish are measured from the scenery's own z of -40. The length is 85.5 + 22 - 1
    // + 40 = 146.5, which reaches z 106.5, and the finish is 60 + 40 = 100, which puts it at the
    // end marker. Move works out the finish the same way.
    scenery["fields"] = {
        {"theme", "meadow"}, {"length", z + kTile - 1.0 + 40.0}, {"finish", kEnd + 40.0}, {"festive", false}};
    objects.push_back(std::move(scenery));
    doc.state_.scene = Json{{"settings", settings}, {"objects", objects}};
    doc.registered_ = RegisteredTemplates(assetsRoot);
    return doc;
}

fs::path LevelDocument::SceneFile() const {
    return root_ / "Scenes" / (levelName_ + ".json");
}

// The record is found by number and the scene by name, so the two files of a level need not share
// a name.
fs::path LevelDocument::RecordFile() const {
    return root_ / LevelManager::LevelFile(number_);
}

// Problems checks this text and Save writes it, so what was checked is what lands in the file.
std::string LevelDocument::SceneText() const {
    return state_.scene.dump(2) + "\n";
}

std::string LevelDocument::RecordText() const {
    return state_.record.dump(2) + "\n";
}

// The gate for edits by index. It turns away indexes out of range, including the -1 that Find
// returns, and placements whose template has no level kind. Once it returns true, callers use the
// result of FindLevelKind without a null check.
bool LevelDocument::Editable(int i) const {
    if (i < 0 || i >= Count()) return false;
    const Json& p = Object(i);
    return p.contains("template") && p["template"].is_string() &&
           FindLevelKind(p["template"].get<std::string>());
}

// Names need not be unique, since Place gives each placement the name of its kind; the first match
// wins, and -1 means there is none.
int LevelDocument::Find(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Object(i).value("name", "") == name) return i;
    return -1;
}

// Height of the track at z: the highest of the ground and slope pieces that cover it, both ends
// included, or 0.0 where there is none. A slope climbs evenly over its length: from z 10 at height
// 0, with length 16 and rise 1.5, it gives 1.5 * 8 / 16 = 0.75 at z 18.
double LevelDocument::SurfaceAt(double z) const {
    double best = 0.0;
    bool found = false;
    for (const Json& p : state_.scene["objects"]) {
        const std::string path = p.value("template", "");
        const bool slope = path == "Track/Slope";
        if (path != "Track/Ground" && !slope) continue;
        const double start = Coordinate(p, 2);
        const double length = NumberField(p, "length", slope ? 16.0 : 40.0);
        // Skipping pieces without length also keeps the division below from dividing by zero.
        if (z < start || z > start + length || length <= 0.0) continue;
        const double rise = slope ? NumberField(p, "rise", 1.5) : 0.0;
        const double y = Coordinate(p, 1) + rise * (z - start) / length;
        // `found` lets the first piece win whatever its height; comparing with the initial 0.0
        // alone would lose track that lies below zero.
        if (!found || y > best) best = y;
        found = true;
    }
    return best;
}

// Turns a free point into a place the level allows. The height is taken at the snapped z, not the
// given one, because that is where the item will stand, and on a slope the two differ.
LevelDocument::Spot LevelDocument::Snap(const std::string& path, double x, double z) const {
    const LevelKind* kind = FindLevelKind(path);
    const double sz = std::round(z / kGrid) * kGrid;
    // The keyboard and the piano reach across both feet; the rest stand under one of them.
    const bool centred =
        !kind || kind->family != KindFamily::Item || path == "Items/Keyboard" || path == "Items/Piano";
    // A point exactly on the centre line counts as the right foot.
    const double sx = centred ? kTrackCentreX : x < kTrackCentreX ? kLeftFootX : kRightFootX;
    // Track pieces keep the height they are given; the rest stand on them.
    const double sy = kind && kind->family == KindFamily::Track ? 0.0 : SurfaceAt(sz);
    return {sx, Tidy(sy), Tidy(sz)};
}

// Call this after the last check that can refuse an edit and just before the first change. It
// copies the whole state, drops the oldest copy once there are more than kUndoSteps, and clears
// the redo list, whose states no longer follow from the new one.
void LevelDocument::Remember() {
    undo_.push_back(state_);
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
    dirty_ = true;
}

void LevelDocument::SetPosition(Json& p, const Spot& at) {
    const std::string path = p.value("template", "");
    // The height difference must be taken before the position is overwritten.
    const double dy = at.y - Coordinate(p, 1);
    p["position"] = {Tidy(at.x), Tidy(at.y), Tidy(at.z)};
    // Heights that are world heights go up and down with the item.
    if (dy == 0.0 || !p.contains("fields") || !p["fields"].is_object()) return;
    Json& fields = p["fields"];
    // An item with Offset 2 that moves from height 0 to 0.75 gets Offset 2.75. Fixed-height items
    // keep their Offset, but a minY of theirs still shifts.
    for (const char* key : {"Offset", "minY"})
        if (fields.contains(key) && fields[key].is_number() &&
            !(FixedHeight(path) && std::string(key) == "Offset"))
            fields[key] = Tidy(fields[key].get<double>() + dy);
}

// Returns the index of the new placement, or -1 for an unknown template or a kind that may stand
// only once.
int LevelDocument::Place(const std::string& path, double x, double z) {
    const LevelKind* kind = FindLevelKind(path);
    if (!kind || kind->single) return -1;
    const Spot at = Snap(path, x, z);
    Json p = NewPlacement(path, kind->name, at.x, at.y, at.z);
    if (!kind->fields.empty()) {
        Json fields = Json::object();
        // Each field the kind has a rule for is written out. Flags start false; numbers start at
        // their fallback, raised by the surface height when the rule is relative to it, so a
        // fallback of 2 on track at 0.75 is stored as 2.75.
        for (const FieldRule& rule : kind->fields) {
            if (rule.kind == FieldKind::Flag)
                fields[rule.key] = false;
            else
                fields[rule.key] =
                    Tidy(rule.relativeToHeight && !FixedHeight(path) ? at.y + rule.fallback : rule.fallback);
        }
        p["fields"] = std::move(fields);
    }
    // Items go before the markers, where the generator puts them; track pieces after the last piece.
    Json& objects = state_.scene["objects"];
    // Without a matching neighbour the placement goes to the end of the list. In a level fresh
    // from NewLevel the six ground tiles hold indexes 0 to 5, so a new track piece goes in at 6.
    size_t where = objects.size();
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string other = objects[i].value("template", "");
        const bool piece = other.rfind("Track/", 0) == 0 && other != "Track/Scenery";
        const bool item = other.rfind("Items/", 0) == 0;
        if (kind->family == KindFamily::Track ? piece && other != "Track/AutoWalk" && other != "Track/End"
                                              : piece || item)
            where = i + 1;
    }
    // Remember copies state_ and does not move it, so the `objects` reference taken above stays
    // valid.
    Remember();
    objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(where), std::move(p));
    return static_cast<int>(where);
}

// Returns the index, or -1 when the placement can't be edited. A move that ends where it began, as
// small drags within one grid step do, returns early and leaves no undo step.
int LevelDocument::Move(int i, double x, double z) {
    if (!Editable(i)) return -1;
    const std::string path = Object(i)["template"].get<std::string>();
    Spot at = Snap(path, x, z);
    // Snap gives track pieces height 0, so the height the piece already has is put back.
    if (FindLevelKind(path)->family == KindFamily::Track) at.y = Coordinate(Object(i), 1);
    if (at.x == Coordinate(Object(i), 0) && at.y == Coordinate(Object(i), 1) &&
        at.z == Coordinate(Object(i), 2))
        return i;
    Remember();
    SetPosition(MutableObject(i), at);
    // The finish gate of the scenery stands at the end marker.
    if (path == "Track/End")
        if (int s = Find("Scenery");
            s >= 0 && Object(s).contains("fields") && Object(s)["fields"].is_object())
            MutableObject(s)["fields"]["finish"] = Tidy(at.z - Coordinate(Object(s), 2));
    return i;
}

int LevelDocument::Rotate(int i, double degrees) {
    if (!Editable(i) || FindLevelKind(Object(i)["template"].get<std::string>())->family != KindFamily::Item)
        return -1;
    Remember();
    Json& p = MutableObject(i);
    // Only the middle number, the yaw, is read; the other two are written as 0.
    double yaw = p.contains("rotation") ? p["rotation"][1].get<double>() + degrees : degrees;
    // Brings the yaw into the range above -180 up to and including 180. fmod keeps the sign, so
    // both ends need a check: 170 + 45 = 215 becomes -145, and -180 becomes 180.
    yaw = std::fmod(yaw, 360.0);
    if (yaw > 180.0) yaw -= 360.0;
    if (yaw <= -180.0) yaw += 360.0;
    const Json rotation = {0.0, Tidy(yaw), 0.0};
    if (p.contains("rotation")) {
        p["rotation"] = rotation;
        return i;
    }
    // In the order the scene files have it: after the position.
    Json turned = Json::object();
    for (auto& [key, value] : p.items()) {
        turned[key] = value;
        if (key == "position") turned["rotation"] = rotation;
    }
    p = std::move(turned);
    return i;
}

// Puts a copy right behind the original in the list and returns its index. The copy keeps the
// name, so Find still meets the original first.
int LevelDocument::Duplicate(int i) {
    if (!Editable(i)) return -1;
    const std::string path = Object(i)["template"].get<std::string>();
    const LevelKind* kind = FindLevelKind(path);
    if (kind->single) return -1;
    Json copy = Object(i);
    // The feet plant 11 units apart: the next footfall is under the other foot.
    constexpr double kFootfall = 11.0;
    if (kind->family == KindFamily::Track) {
        const double length = NumberField(copy, "length", 16.0);
        // A copied track piece carries on where the original ends: a slope at z 10, height 0,
        // length 16 and rise 1.5 gets its copy at z 26, height 1.5.
        const double rise = path == "Track/Slope" ? NumberField(copy, "rise", 1.5) : 0.0;
        copy["position"] = {Coordinate(copy, 0), Tidy(Coordinate(copy, 1) + rise),
                            Tidy(Coordinate(copy, 2) + length)};
    } else {
        // 2 * centre - x mirrors x across the centre line, which swaps the feet; an item on the
        // centre line stays there. Snap then settles the exact foot, grid step and height.
        const double x = Coordinate(copy, 0);
        const Spot at =
            Snap(path, x == kTrackCentreX ? x : 2.0 * kTrackCentreX - x, Coordinate(copy, 2) + kFootfall);
        SetPosition(copy, at);
    }
    Remember();
    Json& objects = state_.scene["objects"];
    objects.insert(objects.begin() + i + 1, std::move(copy));
    return i + 1;
}

// Kinds that stand only once can't be removed, as Place would refuse to put them back.
bool LevelDocument::Remove(int i) {
    if (!Editable(i) || FindLevelKind(Object(i)["template"].get<std::string>())->single) return false;
    Remember();
    Json& objects = state_.scene["objects"];
    objects.erase(objects.begin() + i);
    return true;
}

// Accepts only keys the kind has a rule for. Floats are rounded like other written values, so the
// comparison with the stored value is exact; setting the value a field already has returns true
// without an undo step.
bool LevelDocument::SetField(int i, const std::string& key, const Json& value) {
    if (!Editable(i)) return false;
    const LevelKind* kind = FindLevelKind(Object(i)["template"].get<std::string>());
    if (std::none_of(kind->fields.begin(), kind->fields.end(),
                     [&](const FieldRule& r) { return r.key == key; }))
        return false;
    const Json tidy = value.is_number_float() ? Json(Tidy(value.get<double>())) : value;
    if (Object(i).contains("fields") && Object(i)["fields"].contains(key) && Object(i)["fields"][key] == tidy)
        return true;
    Remember();
    Json& p = MutableObject(i);
    if (!p.contains("fields")) p["fields"] = Json::object();
    p["fields"][key] = tidy;
    return true;
}

bool LevelDocument::hasKey() const {
    return state_.record.value("HasKey", false);
}

LevelDocument::Spot LevelDocument::keyPosition() const {
    return {state_.record.value("KeyPosX", 0.0), state_.record.value("KeyPosY", 0.0),
            state_.record.value("KeyPosZ", 0.0)};
}

// The key has three lanes, not two: less than 0.65 from the centre line it goes to the middle, and
// from 0.65 on to the foot on that side.
LevelDocument::Spot LevelDocument::SnapKey(double x, double z) const {
    const double sz = Tidy(std::round(z / kGrid) * kGrid);
    const double sx = std::fabs(x - kTrackCentreX) < 0.65 ? kTrackCentreX
                      : x < kTrackCentreX                 ? kLeftFootX
                                                          : kRightFootX;
    return {sx, Tidy(SurfaceAt(sz) + kKeyHeight), sz};
}

void LevelDocument::PlaceKey(double x, double z) {
    const auto [sx, sy, sz] = SnapKey(x, z);
    const Spot now = keyPosition();
    // The stored position counts only while HasKey is true, because RemoveKey leaves the
    // coordinates in the record; a key put back on its old spot is therefore a real change.
    if (hasKey() && now.x == sx && now.y == sy && now.z == sz) return;
    Remember();
    state_.record["HasKey"] = true;
    state_.record["KeyPosX"] = sx;
    state_.record["KeyPosY"] = sy;
    state_.record["KeyPosZ"] = sz;
}

bool LevelDocument::RemoveKey() {
    if (!hasKey()) return false;
    Remember();
    state_.record["HasKey"] = false;
    return true;
}

// Text that does not pass leaves the scene and the undo history as they were. The record, and with
// it the key, is not touched.
bool LevelDocument::ReplaceScene(const std::string& text, std::string* error) {
    nlohmann::json plain;
    if (std::string why = engine::SceneManager::ParseSceneFile(text, plain); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    Remember();
    state_.scene = Json::parse(text);
    return true;
}

// Moves the current state to the redo list instead of calling Remember, which would clear that
// list.
bool LevelDocument::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(state_));
    state_ = std::move(undo_.back());
    undo_.pop_back();
    dirty_ = true;
    return true;
}

// No trimming is needed here: a state enters redo_ only when Undo takes one off undo_, so the two
// together stay within kUndoSteps.
bool LevelDocument::Redo() {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(state_));
    state_ = std::move(redo_.back());
    redo_.pop_back();
    dirty_ = true;
    return true;
}

// Checks the level as it stands in memory, not as it is on disk, and returns one line for each
// problem. The key is checked here because it lives in the record, which the scene check is not
// given.
std::vector<std::string> LevelDocument::Problems() const {
    const std::string file = "Scenes/" + levelName_ + ".json";
    ContentCheck check(root_);
    CheckLevelSceneText(check, file, SceneText(), registered_);
    std::vector<std::string> out;
    for (const ContentProblem& p : check.problems())
        out.push_back(p.Line());
    if (hasKey()) {
        const Spot key = keyPosition();
        const double start = -13.5, end = Coordinate(Object(std::max(0, Find("T_end"))), 2);
        // Both bounds are exclusive: with the end marker at z 60, a key at 60 is reported.
        if (!(key.z > start && key.z < end))
            out.push_back(LevelManager::LevelFile(number_) + ": the key at z " + Json(key.z).dump() +
                          " is not between the start and the end marker");
    }
    return out;
}

// Nothing is written until the problems are empty, the other files have been read and all output
// paths have been accepted. Only a complete run clears isNew_ and dirty_.
LevelDocument::SaveResult LevelDocument::Save() {
    SaveResult result;
    result.problems = Problems();
    if (!result.problems.empty()) return result;

    // Every file to be written, in the order that leaves the table whole if the run stops between two:
    // the new level's own files first, then the count, then the link that leads to it.
    std::vector<std::pair<fs::path, std::string>> writes = {{SceneFile(), SceneText()},
                                                            {RecordFile(), RecordText()}};
    // A new level also has to be counted and reached, so the configuration and the record of the
    // level before it are written too.
    if (isNew_) {
        std::string error;
        const fs::path configFile = root_ / "Data" / "Config.json";
        std::optional<Json> config = ReadJson(configFile, &error);
        if (!config || !config->is_object()) {
            result.problems.push_back(error.empty() ? configFile.string() + ": is not an object" : error);
            return result;
        }
        (*config)["MaxLevel"] = number_;
        writes.emplace_back(configFile, config->dump(2) + "\n");
        // Level 1 has no level before it to link from.
        if (number_ > 1) {
            const fs::path lastFile = root_ / LevelManager::LevelFile(number_ - 1);
            std::optional<Json> last = ReadJson(lastFile, &error);
            if (!last || !last->is_object()) {
                result.problems.push_back(error.empty() ? lastFile.string() + ": is not an object" : error);
                return result;
            }
            // The new level takes over the link of the one before it, like an insertion into a
            // linked list. If level 5 led back to 1, the new level 6 now leads to 1 and level 5 to
            // 6. The old link must be read before it is overwritten below.
            state_.record["NextLevelID"] = last->value("NextLevelID", Json(1));
            state_.record["NextLevelName"] = last->value("NextLevelName", Json("Level1"));
            // The record's text was made before its link changed, so it is made again; index 1 is
            // the record's place in the list above.
            writes[1].second = RecordText();
            (*last)["NextLevelID"] = number_;
            (*last)["NextLevelName"] = levelName_;
            writes.emplace_back(lastFile, last->dump(2) + "\n");
        }
    }
    // Only a new name or a regular file is written: never through a link or over a folder or a device.
    for (const auto& [path, bytes] : writes)
        if (std::string why = engine::Files::RefuseOutputPath(path); !why.empty())
            result.problems.push_back(path.string() + ": " + why);
    // All paths are checked before the first write, so one refused path leaves every file as it
    // was.
    if (!result.problems.empty()) return result;
    for (const auto& [path, bytes] : writes) {
        std::string error;
        // A failure stops here with the earlier files already written. isNew_ and dirty_ stay set,
        // so the next Save goes through the full list again.
        if (engine::Files::WriteAtomic(path, bytes, &error) == engine::Files::WriteResult::Failed) {
            result.problems.push_back(error);
            return result;
        }
    }
    isNew_ = false;
    dirty_ = false;
    result.saved = true;
    return result;
}

}  // namespace stompwalk
