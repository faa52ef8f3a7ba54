/*
 * Converts the game's data records to and from JSON through the from_json and to_json overloads
 * that nlohmann looks up. Reading goes from a record's from_json to Field or ListField for each
 * member, then to Value, which checks numeric ranges and may enter another from_json for a nested
 * record. Errors travel back the same way and gain a member name or list index at each level.
 * Writing has no checks and emits the same member names that reading expects.
 */
#include "core/game_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace stompwalk {
namespace {

using nlohmann::json;

// nlohmann's messages start with "[json.exception.type_error.302] "; the reader names the member instead.
std::string Reason(const std::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) {
        // For "[json.exception.type_error.302] type must be number, but is string" this keeps
        // "type must be number, but is string". Text without the prefix or the closing bracket
        // comes back whole.
        auto end = what.find("] ");
        if (end != std::string::npos) return what.substr(end + 2);
    }
    return what;
}

// Needed because find() on a JSON value that is not an object reports every key as absent: without
// this check, a file holding just [] would read as a record full of defaults.
void RequireObject(const json& j) {
    if (!j.is_object()) throw RecordError(std::string("expected a JSON object, found ") + j.type_name());
}

// Numbers are range-checked here: the JSON reader's own conversion of 1e10 to an int, or of 1e300 to a
// float, is undefined.
template <class T>
T Value(const json& v) {
    if constexpr (std::is_same_v<T, int>) {
        // Tested before the signed case because is_number_integer() is also true for unsigned
        // values, and one above the 64-bit signed maximum would turn negative there and could slip
        // past the check.
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                throw RecordError(v.dump() + " is out of range for a 32-bit integer");
        } else if (v.is_number_integer()) {
            const std::int64_t n = v.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                throw RecordError(v.dump() + " is out of range for a 32-bit integer");
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            // Fractions inside the range pass and are cut toward zero by the conversion below, so
            // 2.7 becomes 2. The negated test also rejects NaN, for which both comparisons are
            // false.
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
                throw RecordError(v.dump() + " is out of range for a 32-bit integer");
        }
    } else if constexpr (std::is_same_v<T, float>) {
        // Applies to integers as well as fractions: 1e39 is refused, 3e38 passes. Anything that is
        // not a number falls through to get(), which raises the type error.
        if (v.is_number() && !(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()))
            throw RecordError(v.dump() + " is out of range for a float");
    }
    return v.get<T>();
}

// Fills `out` from member `name` when present; a null member counts as missing.
template <class T>
void Field(const json& j, const char* name, T& out) {
    auto it = j.find(name);
    // The early return leaves `out` as it was, so a record keeps the default it was constructed
    // with.
    if (it == j.end() || it->is_null()) return;
    try {
        // Assigned only after the conversion succeeds, so a bad value leaves this member
        // untouched, though members read earlier keep their new values.
        out = Value<T>(*it);
    } catch (const RecordError& e) {
        // Prefixing at each level builds a path to the fault: a string as the third element of a
        // record list "Datas" is reported as "Datas[2]: expected a JSON object, found string".
        throw RecordError(std::string(name) + ": " + e.what());
    } catch (const std::exception& e) {
        throw RecordError(std::string(name) + ": " + Reason(e));
    }
}

// Lists name the element that failed.
template <class T>
void ListField(const json& j, const char* name, std::vector<T>& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array())
        throw RecordError(std::string(name) + ": expected an array, found " + it->type_name());
    // The file's list replaces the default instead of extending it, so an empty array gives an
    // empty list while a missing one keeps the default. If an element fails later, `out` holds
    // only those before it.
    out.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            // A null element is not skipped as a null member is: it reaches the conversion and
            // fails there, for example in RequireObject for a record.
            out.push_back(Value<T>((*it)[i]));
        } catch (const RecordError& e) {
            throw RecordError(std::string(name) + "[" + std::to_string(i) + "]: " + e.what());
        } catch (const std::exception& e) {
            throw RecordError(std::string(name) + "[" + std::to_string(i) + "]: " + Reason(e));
        }
    }
}

}  // namespace

// These overloads must stay in the namespace of the records, since nlohmann finds them by
// argument-dependent lookup.
void from_json(const json& j, PlayerStarSkinData& r) {
    RequireObject(j);
    Field(j, "SkinID", r.SkinID);
    Field(j, "CurCount", r.CurCount);
    Field(j, "MaxCount", r.MaxCount);
}

// Members are optional and unknown ones are ignored, so a save without some member still loads
// with that default. A misspelt name therefore raises no error; names are case-sensitive, and
// "isFirst" starts in lower case unlike its neighbours.
void from_json(const json& j, PlayerData& r) {
    RequireObject(j);
    Field(j, "ID", r.ID);
    Field(j, "Name", r.Name);
    Field(j, "Score", r.Score);
    Field(j, "CurLevelID", r.CurLevelID);
    Field(j, "isFirst", r.isFirst);
    Field(j, "ShoeID", r.ShoeID);
    Field(j, "FootID", r.FootID);
    Field(j, "LineID", r.LineID);
    ListField(j, "FootBag", r.FootBag);
    ListField(j, "ShoeBag", r.ShoeBag);
    ListField(j, "LineBag", r.LineBag);
    ListField(j, "StarSkinBag", r.StarSkinBag);
    Field(j, "ShoeUnlockLevel", r.ShoeUnlockLevel);
    Field(j, "FootUnlockLevel", r.FootUnlockLevel);
    Field(j, "LineUnlockLevel", r.LineUnlockLevel);
    Field(j, "MaxKeyCount", r.MaxKeyCount);
    Field(j, "CurKeyCount", r.CurKeyCount);
    Field(j, "CurUnlockProgress", r.CurUnlockProgress);
    Field(j, "MaxUnlockProgress", r.MaxUnlockProgress);
}

void from_json(const json& j, SettingData& r) {
    RequireObject(j);
    Field(j, "IsEnableSound", r.IsEnableSound);
    Field(j, "IsEnableMusic", r.IsEnableMusic);
    Field(j, "IsEnableShake", r.IsEnableShake);
    Field(j, "IsEnableVibrate", r.IsEnableVibrate);
    Field(j, "MaxLevel", r.MaxLevel);
    Field(j, "Language", r.Language);
    Field(j, "WindowWidth", r.WindowWidth);
    Field(j, "WindowHeight", r.WindowHeight);
    Field(j, "IsFullScreen", r.IsFullScreen);
}

void from_json(const json& j, LevelData& r) {
    RequireObject(j);
    Field(j, "LevelID", r.LevelID);
    Field(j, "NextLevelID", r.NextLevelID);
    Field(j, "LevelName", r.LevelName);
    Field(j, "NextLevelName", r.NextLevelName);
    Field(j, "PassScore", r.PassScore);
    Field(j, "IconID", r.IconID);
    Field(j, "BGID", r.BGID);
    Field(j, "HasKey", r.HasKey);
    Field(j, "KeyPosX", r.KeyPosX);
    Field(j, "KeyPosY", r.KeyPosY);
    Field(j, "KeyPosZ", r.KeyPosZ);
}

void from_json(const json& j, UnlockData& r) {
    RequireObject(j);
    Field(j, "CurID", r.CurID);
    Field(j, "NextID", r.NextID);
    Field(j, "DisplayValue", r.DisplayValue);
    Field(j, "Value", r.Value);
}

// Each element of the list goes through Value into the element type's own conversion, so one bad
// entry fails the whole table.
void from_json(const json& j, UnlockDataTable& r) {
    RequireObject(j);
    ListField(j, "Datas", r.Datas);
}

void from_json(const json& j, LotteryData& r) {
    RequireObject(j);
    Field(j, "ID", r.ID);
    Field(j, "ItemID", r.ItemID);
    Field(j, "ItemType", r.ItemType);
    Field(j, "IsSpecial", r.IsSpecial);
    Field(j, "IsSingle", r.IsSingle);
    Field(j, "Num", r.Num);
    Field(j, "IconID", r.IconID);
    Field(j, "Probability", r.Probability);
}

void from_json(const json& j, LotteryDataTable& r) {
    RequireObject(j);
    ListField(j, "Datas", r.Datas);
}

void to_json(json& j, const PlayerStarSkinData& r) {
    j = json{{"SkinID", r.SkinID}, {"CurCount", r.CurCount}, {"MaxCount", r.MaxCount}};
}

// Every member that from_json reads is written here; one left out would silently return to its
// default on the next load. Empty bags are written as [], which clears the default list when read
// back.
void to_json(json& j, const PlayerData& r) {
    j = json{{"ID", r.ID},
             {"Name", r.Name},
             {"Score", r.Score},
             {"CurLevelID", r.CurLevelID},
             {"isFirst", r.isFirst},
             {"ShoeID", r.ShoeID},
             {"FootID", r.FootID},
             {"LineID", r.LineID},
             {"FootBag", r.FootBag},
             {"ShoeBag", r.ShoeBag},
             {"LineBag", r.LineBag},
             {"StarSkinBag", r.StarSkinBag},
             {"ShoeUnlockLevel", r.ShoeUnlockLevel},
             {"FootUnlockLevel", r.FootUnlockLevel},
             {"LineUnlockLevel", r.LineUnlockLevel},
             {"MaxKeyCount", r.MaxKeyCount},
             {"CurKeyCount", r.CurKeyCount},
             {"CurUnlockProgress", r.CurUnlockProgress},
             {"MaxUnlockProgress", r.MaxUnlockProgress}};
}

void to_json(json& j, const SettingData& r) {
    j = json{{"IsEnableSound", r.IsEnableSound}, {"IsEnableMusic", r.IsEnableMusic},
             {"IsEnableShake", r.IsEnableShake}, {"IsEnableVibrate", r.IsEnableVibrate},
             {"MaxLevel", r.MaxLevel},           {"Language", r.Language},
             {"WindowWidth", r.WindowWidth},     {"WindowHeight", r.WindowHeight},
             {"IsFullScreen", r.IsFullScreen}};
}

void to_json(json& j, const LevelData& r) {
    j = json{{"LevelID", r.LevelID},     {"NextLevelID", r.NextLevelID},
             {"LevelName", r.LevelName}, {"NextLevelName", r.NextLevelName},
             {"PassScore", r.PassScore}, {"IconID", r.IconID},
             {"BGID", r.BGID},           {"HasKey", r.HasKey},
             {"KeyPosX", r.KeyPosX},     {"KeyPosY", r.KeyPosY},
             {"KeyPosZ", r.KeyPosZ}};
}

void to_json(json& j, const UnlockData& r) {
    j = json{{"CurID", r.CurID}, {"NextID", r.NextID}, {"DisplayValue", r.DisplayValue}, {"Value", r.Value}};
}

// The doubled braces matter: a list of name and value pairs becomes an object, here {"Datas":
// [...]}, while a single pair of braces would make the array ["Datas", [...]], which RequireObject
// refuses on reading.
void to_json(json& j, const UnlockDataTable& r) {
    j = json{{"Datas", r.Datas}};
}

void to_json(json& j, const LotteryData& r) {
    j = json{{"ID", r.ID},
             {"ItemID", r.ItemID},
             {"ItemType", r.ItemType},
             {"IsSpecial", r.IsSpecial},
             {"IsSingle", r.IsSingle},
             {"Num", r.Num},
             {"IconID", r.IconID},
             {"Probability", r.Probability}};
}

void to_json(json& j, const LotteryDataTable& r) {
    j = json{{"Datas", r.Datas}};
}

}  // namespace stompwalk
