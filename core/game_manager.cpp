/*
 * Holds the player's progress, settings and remaining special prizes, and is the place where they
 * are loaded, repaired, changed and saved. Awake first loads the saves, falling back to the
 * content files, and then reads the unlock chains and the lottery. Loaded values are brought into
 * range before anything uses them, so the other methods can count on their limits. Most changing
 * methods alter the record in memory and end in SaveData, which writes all three files. The game
 * state event drives the rest: on Start it brings up the panels, places the level's key and clears
 * the level score.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <unordered_set>

#include "core/content_fault.h"
#include "core/game_event_manager.h"
#include "core/level_manager.h"
#include "core/tools.h"
#include "core/ui_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/services/localization.h"
#include "engine/services/save_file.h"

namespace stompwalk {
namespace {

// A record saved under `key` in `file`, or nothing: no file, no such key, or a file that cannot be used
// (moved aside, so that the content file serves as on a first start). A file that cannot be used and cannot
// be moved either is added to `stuck`: it is never saved over.
template <class T>
std::optional<T> LoadSaved(engine::Runtime& rt, const char* file, const char* key,
                           std::set<std::string>& stuck) {
    const std::filesystem::path path = rt.files.PersistentPath(file);
    engine::SaveFile::Loaded loaded = engine::SaveFile::Read(path, key);
    std::string why = loaded.why;
    if (loaded.status == engine::SaveFile::Status::Loaded) {
        try {
            return ReadRecord<T>(*loaded.record);
        } catch (const RecordError& e) {
            why = std::string(key) + ": " + e.what();
            // An empty result means the file could not be moved. It is then handled below like a
            // file that was stuck from the beginning, so that SaveData leaves it alone.
            if (!engine::SaveFile::MoveAside(path, why).empty()) return std::nullopt;
            loaded.status = engine::SaveFile::Status::Stuck;
        }
    }
    if (loaded.status == engine::SaveFile::Status::NoKey)
        engine::Log::Warning(std::string(file) + ": holds no \"" + key + "\"");
    if (loaded.status == engine::SaveFile::Status::Stuck) {
        stuck.insert(file);
        engine::Log::Error(std::string(file) + ": " + why +
                           "; the game runs on the content's values and does not save over it");
    }
    return std::nullopt;
}

// Appends `id` and drops later duplicates, so each ID keeps the place of its first insertion.
void InsertUnique(std::vector<int>& bag, int id) {
    // With a bag of 3, 5, adding 3 gives 3, 5, 3 and the pass below drops the last one; the set's
    // insert reports false for a value already seen.
    bag.push_back(id);
    std::unordered_set<int> seen;
    std::erase_if(bag, [&](int v) { return !seen.insert(v).second; });
}

// Indexes the steps by CurID; of two steps with the same CurID the later one wins. A file that
// yields no table gives an empty chain, which CheckUnlockLevels passes over.
std::map<int, UnlockData> LoadUnlockChain(const char* file) {
    std::map<int, UnlockData> chain;
    if (auto table = LoadContent<UnlockDataTable>(file))
        for (const UnlockData& step : table->Datas)
            chain[step.CurID] = step;
    return chain;
}

}  // namespace

// The order matters: the lottery flag needs the loaded key counts, and CheckUnlockLevels needs
// both the loaded player and the three chains.
void GameManager::Awake() {
    GameEventManager::Instance().AddListener(EventID::UpdateGameState,
                                             EventDelegateCallBack(this, &GameManager::onUpdateGameState));
    engine::DontDestroyOnLoad(gameObject);
    LoadData();
    // The flag itself is not saved, the keys are: a player who quit with a full key bar still has the
    // lottery due.
    IsShowLottery = Player.MaxKeyCount > 0 && Player.CurKeyCount >= Player.MaxKeyCount;
    runtime().time.targetFrameRate = targetFrameRate;
    // The last word when the game quits, after the screens that settle what the player won.
    runtime().Get<engine::Application>().OnQuit(this, [this] { SaveData(); });

    SkinUnlockDatas = LoadUnlockChain("Data/SkinUnlock.json");
    FootUnlockDatas = LoadUnlockChain("Data/FootUnlock.json");
    LineUnlockDatas = LoadUnlockChain("Data/LineUnlock.json");

    CheckUnlockLevels();

    // LotteryDatas takes every prize by ID, while CommonPrizePool takes only the common ones. The
    // special prizes live in SpecialPrizePool, which LoadData has already filled, because that
    // pool shrinks as they are won and is saved.
    LotteryDatas.clear();
    CommonPrizePool.clear();
    if (auto lottery = LoadContent<LotteryDataTable>("Data/LotteryData.json")) {
        for (const LotteryData& prize : lottery->Datas) {
            LotteryDatas[prize.ID] = prize;
            if (!prize.IsSpecial) CommonPrizePool.push_back(prize);
        }
    }
    runtime().Get<engine::Localization>().SetCurrentLanguage("Chinese");
}

void GameManager::Start() {
    UIManager::Instance().ShowPanel(UIPanelType::Loading, 120);
}

void GameManager::Update() {
    const engine::Input& input = runtime().Get<engine::Input>();
    if (input.GetKeyDown(engine::Key::N)) InsertSkinItemToBag(9);
    if (input.GetKeyDown(engine::Key::O)) UIManager::Instance().HidePanel(UIPanelType::Lottery);
}

// The handler built here equals the one from Awake because both have the same owner and method.
void GameManager::OnDestroy() {
    GameEventManager::Instance().RemoveListener(EventID::UpdateGameState,
                                                EventDelegateCallBack(this, &GameManager::onUpdateGameState));
}

// Fills the three records, each from its own save or else from the content, so one unusable file
// does not cost the player the others. The final save writes back what the checks replaced.
void GameManager::LoadData() {
    engine::Runtime& rt = runtime();
    // Temporaries of writes that a kill cut short; the saves themselves are whole.
    engine::Files::RemoveStaleTemporaries(rt.files.persistentDataPath, rt.files.startedAt);
    // Each load judges the files anew, so one that was stuck before can be saved again if it now
    // reads.
    stuckFiles_.clear();
    if (auto saved = LoadSaved<PlayerData>(rt, kPlayerFile, kPlayerKey, stuckFiles_))
        Player = std::move(*saved);
    else
        Player = LoadContent<PlayerData>("Data/PlayerData.json").value_or(PlayerData{});

    if (auto saved = LoadSaved<SettingData>(rt, kSettingFile, kSettingKey, stuckFiles_))
        Setting = *saved;
    else
        Setting = LoadContent<SettingData>("Data/Config.json").value_or(SettingData{});

    if (auto saved = LoadSaved<LotteryDataTable>(rt, kPrizePoolFile, kPrizePoolKey, stuckFiles_)) {
        SpecialPrizePool = std::move(*saved);
    } else {
        SpecialPrizePool =
            LoadContent<LotteryDataTable>("Data/LotteryData.json").value_or(LotteryDataTable{});
        // The content file lists common and special prizes together, and this pool may hold only
        // special ones. A saved pool was filtered before it was written.
        std::erase_if(SpecialPrizePool.Datas, [](const LotteryData& p) { return !p.IsSpecial; });
    }

    // The check may drop shoes from the bag, so the list of shoes not yet owned is built after it.
    CheckLoadedValues();
    UpdateNotUnlockSkin();
    SaveData();
}

namespace {

// %g writes 100 where std::to_string would write 100.000000. Its six significant digits with sign
// and exponent fit well within the 32 bytes.
std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// One line per value replaced, naming the file it came from.
void Replaced(const char* file, const std::string& what, const std::string& instead) {
    engine::Log::Warning(std::string(file) + ": " + what + "; " + instead);
}

// Drops the IDs `known` refuses and the repeats of an ID (the first keeps its place).
void CleanBag(std::vector<int>& bag, const std::function<bool(int)>& known, const char* name) {
    std::vector<int> kept;
    std::unordered_set<int> seen;
    for (int id : bag)
        if (known(id) && seen.insert(id).second) kept.push_back(id);
    // IDs are only ever left out, so equal sizes mean the bag is unchanged and nothing needs to be
    // logged.
    if (kept.size() == bag.size()) return;
    std::string all;
    for (int id : bag)
        all += (all.empty() ? "" : ", ") + std::to_string(id);
    Replaced(GameManager::kPlayerFile, std::string(name) + " [" + all + "] holds unknown or repeated IDs",
             "they are dropped");
    bag = std::move(kept);
}

}  // namespace

// Repairs the loaded records in place and logs each replacement. Later steps lean on earlier ones:
// the bags are cleaned before the worn skins are looked up in them, and each upper limit is
// settled before the count it bounds. The unlock steps are left to CheckUnlockLevels, since their
// chains are not read yet.
void GameManager::CheckLoadedValues() {
    // The content's own records, read only when a value must be replaced.
    std::optional<PlayerData> contentPlayer;
    auto player = [&]() -> const PlayerData& {
        if (!contentPlayer)
            contentPlayer = LoadContent<PlayerData>("Data/PlayerData.json").value_or(PlayerData{});
        return *contentPlayer;
    };

    const int levelFiles = LevelManager::LevelFileCount(Tools::InitAssetPath());
    if (Setting.MaxLevel < 1 || Setting.MaxLevel > levelFiles) {
        const int content = LoadContent<SettingData>("Data/Config.json").value_or(SettingData{}).MaxLevel;
        // With 30 level files, a saved 45 becomes the content's value if that lies in 1 to 30, and
        // otherwise 30. Without any level files every value is out of range and 0 is stored.
        const int instead = content >= 1 && content <= levelFiles ? content : levelFiles;
        Replaced(kSettingFile,
                 "MaxLevel " + std::to_string(Setting.MaxLevel) + " is outside 1 to " +
                     std::to_string(levelFiles) + ", the level files there are",
                 std::to_string(instead) + " is used");
        Setting.MaxLevel = instead;
    }

    const auto shoeKnown = [&](int id) {
        return std::find(AllSkin.begin(), AllSkin.end(), id) != AllSkin.end();
    };
    const auto inRange = [](int id, int count) { return id >= 0 && id < count; };
    // Pointers to members let one loop check both fields and, through the same pointer, fetch the
    // content's value for the field at hand.
    struct Worn {
        int PlayerData::*id;
        const char* name;
        int count;
    };
    // Shoe IDs are checked against AllSkin below; the other two against their tables.
    for (const Worn& w : {Worn{&PlayerData::FootID, "FootID", kFootSkinCount},
                          Worn{&PlayerData::LineID, "LineID", kLineSkinCount}}) {
        if (inRange(Player.*w.id, w.count)) continue;
        // The content's value is held to the same range; skin 0 is the last resort.
        const int instead = inRange(player().*w.id, w.count) ? player().*w.id : 0;
        Replaced(kPlayerFile, std::string(w.name) + " " + std::to_string(Player.*w.id) + " is no skin",
                 std::to_string(instead) + " is worn");
        Player.*w.id = instead;
    }
    if (!shoeKnown(Player.ShoeID)) {
        // Tried in turn: the content's shoe if it is known, the first of AllSkin, and 0 when
        // AllSkin is empty.
        const int instead = shoeKnown(player().ShoeID) ? player().ShoeID
                            : AllSkin.empty()          ? 0
                                                       : AllSkin.front();
        Replaced(kPlayerFile, "ShoeID " + std::to_string(Player.ShoeID) + " is no shoe skin",
                 std::to_string(instead) + " is worn");
        Player.ShoeID = instead;
    }
    CleanBag(Player.ShoeBag, shoeKnown, "ShoeBag");
    CleanBag(
        Player.FootBag, [&](int id) { return inRange(id, kFootSkinCount); }, "FootBag");
    CleanBag(
        Player.LineBag, [&](int id) { return inRange(id, kLineSkinCount); }, "LineBag");

    // One counter per star skin, the first of repeated ones.
    std::unordered_set<int> stars;
    const std::size_t counters = Player.StarSkinBag.size();
    std::erase_if(Player.StarSkinBag, [&](const PlayerStarSkinData& c) {
        // Unknown skins are refused first; a failed insert into `stars` then marks a repeat.
        return !shoeKnown(c.SkinID) || !stars.insert(c.SkinID).second;
    });
    if (Player.StarSkinBag.size() != counters)
        Replaced(kPlayerFile, "StarSkinBag holds counters of unknown or repeated skins", "they are dropped");

    // A worn skin is one of the bag's: the bag's first, or with an empty bag the content's own.
    struct Owned {
        int PlayerData::*id;
        std::vector<int> PlayerData::*bag;
        const char* name;
    };
    for (const Owned& o : {Owned{&PlayerData::ShoeID, &PlayerData::ShoeBag, "ShoeID"},
                           Owned{&PlayerData::FootID, &PlayerData::FootBag, "FootID"},
                           Owned{&PlayerData::LineID, &PlayerData::LineBag, "LineID"}}) {
        std::vector<int>& bag = Player.*o.bag;
        if (std::find(bag.begin(), bag.end(), Player.*o.id) != bag.end()) continue;
        // The bag has been cleaned, so its first entry is a known skin. With FootID 4 and a bag of
        // 0, 2, foot 0 is worn.
        const int instead = bag.empty() ? player().*o.id : bag.front();
        Replaced(kPlayerFile, std::string(o.name) + " " + std::to_string(Player.*o.id) + " is not in its bag",
                 std::to_string(instead) + " is worn");
        // Without this the worn skin would still be missing from its bag, and the next load would
        // replace it again.
        if (bag.empty()) bag.push_back(instead);
        Player.*o.id = instead;
    }

    if (Player.Score < 0) {
        Replaced(kPlayerFile, "Score " + std::to_string(Player.Score) + " is below 0", "0 is used");
        Player.Score = 0;
    }
    for (PlayerStarSkinData& counter : Player.StarSkinBag) {
        const std::string which = "StarSkinBag: SkinID " + std::to_string(counter.SkinID);
        if (counter.MaxCount <= 0) {
            // The content's limit for the same skin is preferred. If it has none above 0, the
            // limit becomes 1, which keeps the range given to std::clamp below valid.
            int instead = 1;
            for (const PlayerStarSkinData& c : player().StarSkinBag)
                if (c.SkinID == counter.SkinID && c.MaxCount > 0) instead = c.MaxCount;
            Replaced(kPlayerFile,
                     which + ": MaxCount " + std::to_string(counter.MaxCount) + " is not above 0",
                     std::to_string(instead) + " is used");
            counter.MaxCount = instead;
        }
        if (counter.CurCount < 0 || counter.CurCount > counter.MaxCount) {
            // With a MaxCount of 10, a count of 12 becomes 10 and one of -3 becomes 0.
            const int instead = std::clamp(counter.CurCount, 0, counter.MaxCount);
            Replaced(kPlayerFile,
                     which + ": CurCount " + std::to_string(counter.CurCount) + " is outside 0 to " +
                         std::to_string(counter.MaxCount),
                     std::to_string(instead) + " is used");
            counter.CurCount = instead;
        }
    }
    // Written as a negation so that NaN is caught too: every ordered comparison with NaN is false,
    // and a plain <= 0 would let it through. The next check has the same form for the same reason.
    if (!(Player.MaxUnlockProgress > 0.0f)) {
        const float content = player().MaxUnlockProgress;
        const float instead = content > 0.0f ? content : 100.0f;
        Replaced(kPlayerFile, "MaxUnlockProgress " + FloatText(Player.MaxUnlockProgress) + " is not above 0",
                 FloatText(instead) + " is used");
        Player.MaxUnlockProgress = instead;
    }
    if (!(Player.CurUnlockProgress >= 0.0f)) {
        Replaced(kPlayerFile, "CurUnlockProgress " + FloatText(Player.CurUnlockProgress) + " is below 0",
                 "0 is used");
        Player.CurUnlockProgress = 0.0f;
    }

    // The key bar fills at the content's count: a larger one would never fill.
    const int contentKeys = std::max(1, player().MaxKeyCount);
    if (Player.MaxKeyCount <= 0 || Player.MaxKeyCount > contentKeys) {
        Replaced(kPlayerFile,
                 "MaxKeyCount " + std::to_string(Player.MaxKeyCount) + " is outside 1 to " +
                     std::to_string(contentKeys),
                 std::to_string(contentKeys) + " is used");
        Player.MaxKeyCount = contentKeys;
    }
    if (Player.CurKeyCount < 0 || Player.CurKeyCount > Player.MaxKeyCount) {
        // Falls back to the content's starting count, not to the nearest limit. With a limit of 3
        // and a content count of 0, a saved 7 becomes 0; clamping it to 3 would fill the bar and
        // make Awake show the lottery as due.
        const int instead = std::clamp(player().CurKeyCount, 0, Player.MaxKeyCount);
        Replaced(kPlayerFile,
                 "CurKeyCount " + std::to_string(Player.CurKeyCount) + " is outside 0 to " +
                     std::to_string(Player.MaxKeyCount),
                 std::to_string(instead) + " is used");
        Player.CurKeyCount = instead;
    }

    // The special prizes still to win are prizes of the content, as the content has them.
    std::optional<LotteryDataTable> lottery;
    std::set<int> kept;
    std::string dropped;
    std::erase_if(SpecialPrizePool.Datas, [&](const LotteryData& prize) {
        // Read at the first prize examined, so an empty pool costs no file access.
        if (!lottery)
            lottery = LoadContent<LotteryDataTable>("Data/LotteryData.json").value_or(LotteryDataTable{});
        const bool known =
            std::any_of(lottery->Datas.begin(), lottery->Datas.end(), [&](const LotteryData& p) {
                // A prize is matched by its ID and the skin it gives. Its other fields are not
                // compared and stay as saved.
                return p.IsSpecial && p.ID == prize.ID && p.ItemType == prize.ItemType &&
                       p.ItemID == prize.ItemID;
            });
        if (known && kept.insert(prize.ID).second) return false;
        dropped += (dropped.empty() ? "" : ", ") + std::to_string(prize.ID);
        return true;
    });
    if (!dropped.empty())
        Replaced(kPrizePoolFile, "prizes " + dropped + " are no special prizes of the content, or repeated",
                 "they are dropped");
}

// Makes sure each saved unlock step exists in its chain. It saves on its own when something
// changed, because LoadData wrote the files before the chains were read.
void GameManager::CheckUnlockLevels() {
    std::optional<PlayerData> contentPlayer;
    struct Chain {
        int PlayerData::*level;
        const char* name;
        const std::map<int, UnlockData>* steps;
    };
    bool changed = false;
    for (const Chain& c : {Chain{&PlayerData::ShoeUnlockLevel, "ShoeUnlockLevel", &SkinUnlockDatas},
                           Chain{&PlayerData::FootUnlockLevel, "FootUnlockLevel", &FootUnlockDatas},
                           Chain{&PlayerData::LineUnlockLevel, "LineUnlockLevel", &LineUnlockDatas}}) {
        // An empty chain offers no step to fall back on, so the saved level is left as it is.
        if (c.steps->empty() || c.steps->count(Player.*c.level)) continue;
        if (!contentPlayer)
            contentPlayer = LoadContent<PlayerData>("Data/PlayerData.json").value_or(PlayerData{});
        const int content = (*contentPlayer).*c.level;
        // The content's step if the chain has it, otherwise the lowest CurID, since the map is
        // ordered by it. In a chain of 1, 2, 3 a saved 9 with a content step of 7 becomes 1.
        const int instead = c.steps->count(content) ? content : c.steps->begin()->first;
        Replaced(kPlayerFile,
                 std::string(c.name) + " " + std::to_string(Player.*c.level) + " is no unlock step",
                 "step " + std::to_string(instead) + " is used");
        Player.*c.level = instead;
        changed = true;
    }
    if (changed) SaveData();
}

// Writes all three records each time, and a failure of one does not keep the others from being
// tried. saveErrors grows by one per file, so three failures in one call add 3, while
// lastSaveFailed tells only about the latest call.
void GameManager::SaveData() {
    engine::Runtime& rt = runtime();
    bool failed = false;
    const auto save = [&](const char* file, const char* key, const nlohmann::json& record) {
        // A file kept at load was said once then; counted each time, as any save that did not happen.
        if (stuckFiles_.count(file) || engine::SaveFile::Save(rt.files.PersistentPath(file), key, record) ==
                                           engine::Files::WriteResult::Failed) {
            saveErrors = Tools::SaturatedAdd(saveErrors, 1);
            failed = true;
        }
    };
    save(kPlayerFile, kPlayerKey, Player);
    save(kSettingFile, kSettingKey, Setting);
    save(kPrizePoolFile, kPrizePoolKey, SpecialPrizePool);
    lastSaveFailed = failed;
}

// Gives the player a shoe and puts it on; one already owned is just worn. The records are brought
// up to date before the event is raised, so handlers see the new state. Invoke catches what
// handlers throw, so the save is still reached. Shrinking the prize pool before the save keeps the
// pool and the bag in agreement on disk.
void GameManager::InsertSkinItemToBag(int id) {
    InsertUnique(Player.ShoeBag, id);
    Player.ShoeID = id;
    UpdateNotUnlockSkin();
    RemoveSpecialPrizes(ItemType::Shoe, id);
    GameEventManager::Instance().Invoke(EventID::UpdatePlayerSkin, id);
    SaveData();
}

// Works like the shoe version, except that no list of missing skins is rebuilt: NotUnlockSkin
// covers shoes only.
void GameManager::InsertFootItemToBag(int id) {
    InsertUnique(Player.FootBag, id);
    Player.FootID = id;
    RemoveSpecialPrizes(ItemType::Foot, id);
    GameEventManager::Instance().Invoke(EventID::UpdatePlayerFoot, id);
    SaveData();
}

void GameManager::InsertLineItemToBag(int id) {
    InsertUnique(Player.LineBag, id);
    Player.LineID = id;
    RemoveSpecialPrizes(ItemType::Line, id);
    GameEventManager::Instance().Invoke(EventID::UpdatePlayerLine, id);
    SaveData();
}

// The balance stops at 0: spending 50 out of 30 leaves 0 and is not refused. A caller that sells
// something must compare the price with the balance first, as UnlockAvailable does for unlock
// steps.
int GameManager::AddScore(std::int64_t delta) {
    Player.Score = Tools::SaturatedAdd(Player.Score, delta, 0);
    SaveData();
    return Player.Score;
}

// Changes only the running level's score, which is not part of any saved record; the diamond
// balance is left alone.
void GameManager::AddLevelScore(std::int64_t delta) {
    CurScore = Tools::SaturatedAdd(CurScore, delta, 0);
}

bool GameManager::AddKeys(std::int64_t delta) {
    PickUpKeys(delta);
    return SettleKeys();
}

// Neither saves nor stops at MaxKeyCount, so the count may run over until SettleKeys is called.
// With a limit of 3, two keys plus two make 4 here; settling cuts them to 3 and returns true.
void GameManager::PickUpKeys(std::int64_t delta) {
    Player.CurKeyCount = Tools::SaturatedAdd(Player.CurKeyCount, delta, 0);
}

bool GameManager::SettleKeys() {
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    Player.CurKeyCount = std::clamp(Player.CurKeyCount, 0, std::max(Player.MaxKeyCount, 0));
    SaveData();
    return Player.CurKeyCount >= Player.MaxKeyCount;
}

// Returns the updated counter, or null if the skin has none, in which case no count changes. The
// pointer leads into Player.StarSkinBag, so it must not be kept across a change to that vector.
const PlayerStarSkinData* GameManager::AddStarFragments(int skinId, std::int64_t count) {
    const PlayerStarSkinData* found = StarSkin(skinId);
    // StarSkin hands out a pointer to const, so the writable counter is found again by its
    // address.
    for (PlayerStarSkinData& counter : Player.StarSkinBag)
        if (&counter == found)
            counter.CurCount = Tools::SaturatedAdd(counter.CurCount, count, 0, counter.MaxCount);
    SaveData();
    return found;
}

const PlayerStarSkinData* GameManager::StarSkin(int skinId) const {
    for (const PlayerStarSkinData& counter : Player.StarSkinBag)
        if (counter.SkinID == skinId) return &counter;
    return nullptr;
}

// No upper limit is applied: the sum may pass MaxUnlockProgress and stays there until
// ResetUnlockProgress is called.
void GameManager::AddUnlockProgress(float amount) {
    Player.CurUnlockProgress += amount;
    SaveData();
}

void GameManager::ResetUnlockProgress() {
    Player.CurUnlockProgress = 0.0f;
    SaveData();
}

void GameManager::SetCurLevel(int levelId) {
    Player.CurLevelID = levelId;
    SaveData();
}

// Unlike the Insert methods, this neither adds to a bag nor raises an event. The ID should already
// be in the matching bag, or the next load will replace it.
void GameManager::Wear(int PlayerData::*worn, int id) {
    Player.*worn = id;
    SaveData();
}

// The ID should be a CurID of the matching chain; CheckUnlockLevels replaces any other at the next
// start, provided the chain is not empty.
void GameManager::SetUnlockStep(int PlayerData::*step, int id) {
    Player.*step = id;
    SaveData();
}

void GameManager::SetTouched() {
    // An unchanged record would write the same bytes: only a change saves.
    if (!Player.isFirst) return;
    Player.isFirst = false;
    SaveData();
}

// The member pointer reaches the bool switches only; numeric settings such as MaxLevel cannot be
// changed this way.
void GameManager::SetSetting(bool SettingData::*flag, bool on) {
    Setting.*flag = on;
    SaveData();
}

// Stores and saves the choice; the language in use is not switched here.
void GameManager::SetLanguage(int languageId) {
    Setting.Language = languageId;
    SaveData();
}

// Records every state it is told, but only Start has further effects.
void GameManager::onUpdateGameState(const EventInfo& eventInfo) {
    GameState = eventInfo.As<stompwalk::GameState>();
    if (GameState != stompwalk::GameState::Start) return;

    UIManager& ui = UIManager::Instance();
    ui.ShowPanel(UIPanelType::TopBar, 110);
    ui.ShowPanel(UIPanelType::Main, 105);
    ui.HidePanel(UIPanelType::Progress);

    const LevelData* level = LevelManager::Instance().GetCurLevelData();
    // A key appears only if the level has one, none is in the scene yet, and there is still a
    // special prize to win.
    if (level && level->HasKey && !engine::GameObject::Find("Key") && !SpecialPrizePool.Datas.empty()) {
        if (engine::GameObject* key = runtime().templates.Instantiate("Prefabs/Key")) {
            key->transform->SetPosition({level->KeyPosX, level->KeyPosY, level->KeyPosZ});
            // The search for "Key" above relies on this name; without it a second Start in the
            // same scene could place another key.
            key->name = "Key";
        }
    }
    CurScore = 0;
}

// Rebuilds the list of shoes not owned, in the order of AllSkin: with skins 1, 2, 3 and a bag of 2
// it holds 1, 3. It is a derived list, so it has to be rebuilt after each change to ShoeBag.
void GameManager::UpdateNotUnlockSkin() {
    NotUnlockSkin.clear();
    for (int id : AllSkin)
        if (std::find(Player.ShoeBag.begin(), Player.ShoeBag.end(), id) == Player.ShoeBag.end())
            NotUnlockSkin.push_back(id);
}

// Both values are compared because the same number can stand for a shoe, a foot and a strap.
// Saving is left to the caller.
void GameManager::RemoveSpecialPrizes(int itemType, int itemID) {
    std::erase_if(SpecialPrizePool.Datas,
                  [&](const LotteryData& p) { return p.ItemType == itemType && p.ItemID == itemID; });
}

}  // namespace stompwalk
