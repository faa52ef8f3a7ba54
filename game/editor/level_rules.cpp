/*
 * Holds the table of what can be placed in a level and judges field values against it. MakeKinds
 * lists the kinds with their field rules, and LevelKinds keeps that list for the whole run. A
 * check goes from FieldProblems, which looks up the kind by path, through FieldProblem for a
 * single value to BoundsOf, which works out the limits from the rule, the placement's height and
 * its other fields. An empty string or an empty list means that nothing was found wrong.
 */
#include "game/editor/level_rules.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace stompwalk {
namespace {

std::string Figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// An item is pressed from its Offset down; a shoe planted on the ground under it reaches no higher than
// this above or below it.
FieldRule ItemOffset(double fallback) {
    // The placement's height is added to both limits by BoundsOf: an item at height 2 may have an
    // Offset from -1 to 5.
    return {.key = "Offset",
            .fallback = fallback,
            .min = -3.0,
            .max = 3.0,
            .relativeToHeight = true,
            .step = 0.25};
}
FieldRule Emoji() {
    // The limits stay 0 and are not read: FieldProblem settles a flag before it asks for bounds.
    return {.key = "IsEmoji", .kind = FieldKind::Flag};
}
FieldRule Length(double fallback) {
    return {.key = "length", .fallback = fallback, .min = kMinPieceLength, .max = 200.0, .step = 0.5};
}
FieldRule Width() {
    return {.key = "width", .fallback = 10.0, .min = kMinTrackWidth, .max = 30.0, .step = 0.5};
}

// The cup, the sushi, the duck and the balloon are pressed from the fixed height 3.
LevelKind Item(const char* name) {
    const std::string n = name;
    const double offset = n == "Cup" || n == "Sushi" || n == "Duck" || n == "Balloon" ? 3.0 : 0.2;
    return {.path = "Items/" + n, .name = n, .fields = {ItemOffset(offset), Emoji()}};
}

std::vector<LevelKind> MakeKinds() {
    std::vector<LevelKind> kinds;
    for (const char* name :
         {"Can",     "PaintPot",  "Egg",       "Honey",      "HotDog",  "Milk", "Orange",    "PlantCube",
          "Bread",   "Cup",       "Sushi",     "Basketball", "Balloon", "Duck", "ColorBall", "Octopus",
          "Diamond", "PiggyBank", "MagicCube", "Lighter",    "Candy",   "Ice",  "Roach"})
        kinds.push_back(Item(name));
    kinds.push_back({.path = "Items/Keyboard", .name = "Keyboard"});
    // The keys rest on the frame, 0.6 above the piano's base, and sink to minY.
    kinds.push_back({.path = "Items/Piano",
                     .name = "Piano",
                     .fields = {{.key = "minY",
                                 .fallback = 0.25,
                                 .min = 0.0,
                                 .max = 0.55,
                                 .relativeToHeight = true,
                                 .step = 0.05}}});
    kinds.push_back({.path = "Track/Ground",
                     .name = "Ground",
                     .family = KindFamily::Track,
                     .fields = {Length(40.0), Width()}});
    // `rise` carries no limits here because BoundsOf derives them from the length. The 16.0 used
    // there for a missing length has to stay equal to this Length(16.0).
    kinds.push_back({.path = "Track/Slope",
                     .name = "Slope",
                     .family = KindFamily::Track,
                     .fields = {Length(16.0), Width(), {.key = "rise", .fallback = 1.5}}});
    // `open` has only its lower limit here; the upper one follows from the period. The 3.0 that
    // BoundsOf assumes for a missing period has to stay equal to this fallback.
    kinds.push_back({.path = "Track/Pitfall",
                     .name = "Pitfall",
                     .family = KindFamily::Track,
                     .fields = {Length(12.0),
                                Width(),
                                {.key = "period", .fallback = 3.0, .min = 0.5, .max = 20.0},
                                {.key = "open", .fallback = 1.2, .min = 0.1},
                                {.key = "phase", .fallback = 0.0, .min = 0.0, .max = 20.0}}});
    // Marked single, so the editor's palette leaves both markers out.
    kinds.push_back(
        {.path = "Track/AutoWalk", .name = "TAuto", .family = KindFamily::Marker, .single = true});
    kinds.push_back({.path = "Track/End", .name = "T_end", .family = KindFamily::Marker, .single = true});
    return kinds;
}

}  // namespace

const std::vector<LevelKind>& LevelKinds() {
    // Built at the first call and const from then on, so the pointers FindLevelKind returns stay
    // valid and may be kept.
    static const std::vector<LevelKind> kinds = MakeKinds();
    return kinds;
}

const LevelKind* FindLevelKind(const std::string& path) {
    for (const LevelKind& kind : LevelKinds())
        if (kind.path == path) return &kind;
    return nullptr;
}

// A value of the wrong type counts as missing, so a text in `length` does not throw while `rise`
// is being judged. The rule of `length` itself reports the wrong type.
double NumberField(const nlohmann::json& fields, const char* key, double fallback) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_number() ? it->get<double>() : fallback;
}

// The cases are told apart by the rule's key, so a field named "rise" or "open" gets these derived
// limits in whatever kind it appears. With a period of 3 a trapdoor may be open from 0.1 to 2.9.
FieldBounds BoundsOf(const FieldRule& rule, const nlohmann::json& fields, double y) {
    if (rule.relativeToHeight) return {y + rule.min, y + rule.max};
    if (rule.key == "rise") {
        // A length of 16 allows 0.25 * 16 = 4, so the rise may run from -4 to 4, down as well as
        // up.
        const double run = kMaxSlopeGradient * NumberField(fields, "length", 16.0);
        return {-run, run};
    }
    // The trapdoor is open for part of its period, never all of it.
    if (rule.key == "open") return {rule.min, NumberField(fields, "period", 3.0) - 0.1};
    return {rule.min, rule.max};
}

std::string FieldProblem(const FieldRule& rule, const nlohmann::json& value, const nlohmann::json& fields,
                         double y) {
    if (rule.kind == FieldKind::Flag) return value.is_boolean() ? "" : "must be true or false";
    if (!value.is_number()) return "must be a number";
    // Read only after the type test, since get<double>() throws on a text. Both limits count as
    // inside: with a length of 16 a rise of 4 passes, and 5 gives "5 is outside -4 to 4".
    const double v = value.get<double>();
    const FieldBounds b = BoundsOf(rule, fields, y);
    if (v >= b.min && v <= b.max) return "";
    return Figure(v) + " is outside " + Figure(b.min) + " to " + Figure(b.max);
}

std::vector<std::string> FieldProblems(const std::string& path, const nlohmann::json& fields, double y) {
    std::vector<std::string> out;
    const LevelKind* kind = FindLevelKind(path);
    // An unknown path yields no problems here, so an empty result does not prove that the kind
    // exists.
    if (!kind || !fields.is_object()) return out;
    for (const FieldRule& rule : kind->fields) {
        auto it = fields.find(rule.key);
        // A field that is left out is no problem.
        if (it == fields.end()) continue;
        if (std::string why = FieldProblem(rule, *it, fields, y); !why.empty())
            out.push_back(rule.key + ": " + why);
    }
    return out;
}

}  // namespace stompwalk
