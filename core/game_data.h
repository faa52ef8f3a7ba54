#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"

namespace stompwalk {

// The records of the content and save files. Member names are the JSON member names, spelled as the files
// have them. Reading keeps a field's default when its member is missing and ignores members that match no
// field; a member of the wrong type is a RecordError naming it.

struct PlayerStarSkinData {
    int SkinID = 0;    // the shoe skin it unlocks
    int CurCount = 0;  // fragments collected
    int MaxCount = 0;  // fragments needed
    bool operator==(const PlayerStarSkinData&) const = default;
};

struct PlayerData {
    int ID = 0;
    std::string Name;
    int Score = 0;  // the diamond balance
    int CurLevelID = 0;
    bool isFirst = false;
    int ShoeID = 0;
    int FootID = 0;
    int LineID = 0;
    std::vector<int> FootBag;
    std::vector<int> ShoeBag;
    std::vector<int> LineBag;
    std::vector<PlayerStarSkinData> StarSkinBag;
    // The CurID of the player's step in each unlock chain.
    int ShoeUnlockLevel = 0;
    int FootUnlockLevel = 0;
    int LineUnlockLevel = 0;
    int MaxKeyCount = 0;
    int CurKeyCount = 0;
    float CurUnlockProgress = 0.0f;
    float MaxUnlockProgress = 0.0f;
    bool operator==(const PlayerData&) const = default;
};

struct SettingData {
    // The sound effects (and the heel steps); the levels' music has its own switch.
    bool IsEnableSound = false;
    // The levels' music. On unless the player turned it off: older files lack it.
    bool IsEnableMusic = true;
    // The view's shake on a hit; on unless turned off (older files lack it).
    bool IsEnableShake = true;
    bool IsEnableVibrate = false;
    int MaxLevel = 0;  // level files 1 up to and including MaxLevel are read
    // The LanguageID the player chose; -1 until then, when the locale decides. Older files lack it.
    int Language = -1;
    // The desktop window as the player left it: its size in points while not fullscreen (0 x 0 until the
    // player has changed it), and whether it was fullscreen. Files from before have neither; they load.
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool IsFullScreen = false;
    bool operator==(const SettingData&) const = default;
};

struct LevelData {
    int LevelID = 0;
    int NextLevelID = 0;
    std::string LevelName;  // the scene that holds the level
    std::string NextLevelName;
    int PassScore = 0;
    int IconID = 0;
    int BGID = 0;
    bool HasKey = false;
    float KeyPosX = 0.0f;
    float KeyPosY = 0.0f;
    float KeyPosZ = 0.0f;
    bool operator==(const LevelData&) const = default;
};

struct UnlockData {
    int CurID = 0;
    int NextID = 0;  // equal to CurID at the end of the chain
    std::string DisplayValue;
    int Value = 0;  // price in diamonds
    bool operator==(const UnlockData&) const = default;
};

// The wardrobe's rule for an unlock: the player can pay for the step and the step is not the last of its
// chain (the last one names itself as the next).
inline bool UnlockAvailable(const UnlockData& step, int score) {
    return score >= step.Value && step.NextID != step.CurID;
}

struct UnlockDataTable {
    std::vector<UnlockData> Datas;
    bool operator==(const UnlockDataTable&) const = default;
};

// Kinds of skin a special prize gives.
namespace ItemType {
inline constexpr int Shoe = 1;
inline constexpr int Foot = 2;
inline constexpr int Line = 3;  // straps
}  // namespace ItemType

struct LotteryData {
    int ID = 0;
    int ItemID = 0;    // skin given by a special prize
    int ItemType = 0;  // ItemType::Shoe, Foot or Line
    bool IsSpecial = false;
    bool IsSingle = false;
    int Num = 0;  // diamonds given by a common prize
    int IconID = 0;
    float Probability = 0.0f;
    bool operator==(const LotteryData&) const = default;
};

struct LotteryDataTable {
    std::vector<LotteryData> Datas;
    bool operator==(const LotteryDataTable&) const = default;
};

class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void from_json(const nlohmann::json& j, PlayerStarSkinData& r);
void from_json(const nlohmann::json& j, PlayerData& r);
void from_json(const nlohmann::json& j, SettingData& r);
void from_json(const nlohmann::json& j, LevelData& r);
void from_json(const nlohmann::json& j, UnlockData& r);
void from_json(const nlohmann::json& j, UnlockDataTable& r);
void from_json(const nlohmann::json& j, LotteryData& r);
void from_json(const nlohmann::json& j, LotteryDataTable& r);

void to_json(nlohmann::json& j, const PlayerStarSkinData& r);
void to_json(nlohmann::json& j, const PlayerData& r);
void to_json(nlohmann::json& j, const SettingData& r);
void to_json(nlohmann::json& j, const LevelData& r);
void to_json(nlohmann::json& j, const UnlockData& r);
void to_json(nlohmann::json& j, const UnlockDataTable& r);
void to_json(nlohmann::json& j, const LotteryData& r);
void to_json(nlohmann::json& j, const LotteryDataTable& r);

// A fresh record filled from `j`; throws RecordError.
template <class T>
T ReadRecord(const nlohmann::json& j) {
    T record{};
    from_json(j, record);
    return record;
}

// A record from JSON text; nullopt with `error` set when the text is empty, does not parse or does not fit.
template <class T>
std::optional<T> ParseRecord(const std::string& text, std::string* error = nullptr) {
    auto fail = [&](std::string why) -> std::optional<T> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return fail("is empty");
    nlohmann::json doc;
    if (std::string why; !engine::Files::ParseJson(text, doc, &why)) return fail(why);
    try {
        return ReadRecord<T>(doc);
    } catch (const RecordError& e) {
        return fail(e.what());
    }
}

}  // namespace stompwalk
