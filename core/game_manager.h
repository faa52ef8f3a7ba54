#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/event_info.h"
#include "core/game_data.h"
#include "core/manager_base.h"

namespace stompwalk {

// The owner of the player's record, the settings, the prize pools and the unlock chains for the whole run.
// Every change to the record, the settings or the special prize pool is followed by SaveData(): the named
// changes below save themselves.
class GameManager : public ManagerBase<GameManager> {
  public:
    static constexpr const char* kTypeName = "GameManager";
    static constexpr const char* kPlayerFile = "PlayerData.es3";
    static constexpr const char* kPlayerKey = "User";
    static constexpr const char* kSettingFile = "Config.es3";
    static constexpr const char* kSettingKey = "Setting";
    static constexpr const char* kPrizePoolFile = "SpecialPrizePool.es3";
    static constexpr const char* kPrizePoolKey = "SpecialPrizePool";

    // The last state received on the bus.
    stompwalk::GameState GameState = stompwalk::GameState::Start;
    PlayerData Player;
    SettingData Setting;
    // Special (skin) prizes not won yet; saved.
    LotteryDataTable SpecialPrizePool;
    // The diamond prizes of the lottery file, rebuilt at every start and never saved.
    std::vector<LotteryData> CommonPrizePool;
    int targetFrameRate = 30;
    // Diamonds earned in the level being played.
    int CurScore = 0;
    // Until the first loading panel has finished.
    bool isFirst = true;
    // The unlock chains keyed by CurID.
    std::map<int, UnlockData> SkinUnlockDatas;
    std::map<int, UnlockData> FootUnlockDatas;
    std::map<int, UnlockData> LineUnlockDatas;
    std::map<int, LotteryData> LotteryDatas;
    std::vector<int> AllSkin{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The foot and strap skins are IDs 0 to count - 1.
    static constexpr int kFootSkinCount = 6;
    static constexpr int kLineSkinCount = 6;
    // AllSkin without the owned shoe skins, in AllSkin order.
    std::vector<int> NotUnlockSkin;
    bool IsShowLottery = false;
    // Save files that could not be written (or were not, to keep a file that could not be read) in this
    // run; the game tells the player (a toast, the headless summary).
    int saveErrors = 0;
    // The last SaveData left a file unwritten: the game's lasting notice shows until one writes them all.
    bool lastSaveFailed = false;

    void Awake() override;
    void Start() override;
    // The developer keys: N gives shoe skin 9, O hides the lottery.
    void Update() override;
    void OnDestroy() override;

    void LoadData();
    // Writes the three records; the named changes below call it, and the screens that settle a level on quit.
    void SaveData();

    // The changes the game makes to what is saved, each followed by a save. A counter stops at its limit
    // instead of wrapping.
    // The diamond balance plus `delta` (negative to spend), held within 0 to the largest int; the new
    // balance.
    int AddScore(std::int64_t delta);
    // The level's diamonds, shown and paid on the win screen; not saved.
    void AddLevelScore(std::int64_t delta);
    // Keys held within 0 to MaxKeyCount and saved; true when the bar is full.
    bool AddKeys(std::int64_t delta);
    // A key picked up on the track counts at once (the bar lights it) and is held within 0 to MaxKeyCount and
    // saved when the key bar has slid in: SettleKeys, which says whether the bar is full.
    void PickUpKeys(std::int64_t delta);
    bool SettleKeys();
    // Fragments of a star skin, held within 0 to its MaxCount; the counter, null when the skin has none.
    const PlayerStarSkinData* AddStarFragments(int skinId, std::int64_t count);
    const PlayerStarSkinData* StarSkin(int skinId) const;
    // The win screen's progress to a new skin: added to, or started again.
    void AddUnlockProgress(float amount);
    void ResetUnlockProgress();
    void SetCurLevel(int levelId);
    // A skin of one kind put on (Player.ShoeID, FootID or LineID), or the step of one unlock chain.
    void Wear(int PlayerData::*worn, int id);
    void SetUnlockStep(int PlayerData::*step, int id);
    // The player's first touch of the track.
    void SetTouched();
    void SetSetting(bool SettingData::*flag, bool on);
    void SetLanguage(int languageId);
    // Adds a skin to its bag and wears it.
    void InsertSkinItemToBag(int id);
    void InsertFootItemToBag(int id);
    void InsertLineItemToBag(int id);

    void onUpdateGameState(const EventInfo& eventInfo);

  private:
    // Values of the loaded records the content cannot serve are replaced by the content's (logged).
    void CheckLoadedValues();
    void CheckUnlockLevels();
    void UpdateNotUnlockSkin();
    void RemoveSpecialPrizes(int itemType, int itemID);

    // Save files that could not be used or moved aside: never saved over in this run.
    std::set<std::string> stuckFiles_;
};

}  // namespace stompwalk
