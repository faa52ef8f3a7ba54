#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace stompwalk {

// What a level maker may place and change, and the bounds the content check holds each field to. The
// checker and the level editor read this one table, so that a level the editor saves is one the check
// passes, and a field shown in bounds is in bounds.

// Limits of what the walker can walk, with room to spare over the levels the generator makes.
inline constexpr double kMinPieceLength = 2.0;
inline constexpr double kMinTrackWidth = 4.0;
inline constexpr double kMaxSlopeGradient = 0.25;

// The track's centre line and the paths of the two feet across it.
inline constexpr double kTrackCentreX = 2.8;
inline constexpr double kLeftFootX = 1.5;
inline constexpr double kRightFootX = 4.1;

enum class FieldKind { Number, Flag };

// One field a template reads from its placement. For a field `relativeToHeight`, the bounds are measured
// from the placement's height (an item's Offset and a piano's minY are world heights).
struct FieldRule {
    std::string key{};
    FieldKind kind = FieldKind::Number;
    double fallback = 0.0;
    double min = 0.0;
    double max = 0.0;
    bool relativeToHeight = false;
    // The step the editor's buttons change it by.
    double step = 0.1;
};

enum class KindFamily { Item, Track, Marker };

struct LevelKind {
    std::string path;  // the template, "Items/Can"
    std::string name;  // the name it is placed under
    KindFamily family = KindFamily::Item;
    std::vector<FieldRule> fields{};
    // One placement per level, never deleted ("T_end", "TAuto", ...).
    bool single = false;
};

// Every kind of placement a level holds, items first, then the track pieces, then the markers.
const std::vector<LevelKind>& LevelKinds();
const LevelKind* FindLevelKind(const std::string& path);

// The bounds of `rule` for a placement at height `y` with these `fields`: a slope's rise is bounded by its
// length, a trapdoor's open time by its period.
struct FieldBounds {
    double min, max;
};
FieldBounds BoundsOf(const FieldRule& rule, const nlohmann::json& fields, double y);
// Why `value` does not fit `rule` there, or "" when it does.
std::string FieldProblem(const FieldRule& rule, const nlohmann::json& value, const nlohmann::json& fields,
                         double y);
// Every field of a placement of `path` at height `y` that does not fit, as "field: why".
std::vector<std::string> FieldProblems(const std::string& path, const nlohmann::json& fields, double y);

}  // namespace stompwalk
