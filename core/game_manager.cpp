#include "core/game_manager.h"

#include <algorithm>
#include <unordered_set>

#include "core/content_fault.h"
#include "core/game_event_manager.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/services/localization.h"
#include "engine/services/save_file.h"

namespace stompwalk {
namespace {

// A record saved under `key` in `file`, or nothing: no file, no such key, or a file that does not fit (moved
// aside, so that the content file serves as on a first start).
template <class T>
std::optional<T> LoadSaved(engine::Runtime& rt, const char* file, const char* key) {
    std::filesystem::path path = rt.files.PersistentPath(file);
    if (!engine::SaveFile::Exists(path)) return std::nullopt;
    std::optional<nlohmann::json> saved = engine::SaveFile::Load(path, key);
    if (!saved) {
        if (engine::SaveFile::Exists(path))
            engine::Log::Warning(std::string(file) + ": holds no \"" + key + "\"");
        return std::nullopt;
    }
    try {
        return ReadRecord<T>(*saved);
    } catch (const RecordError& e) {
        engine::SaveFile::MoveAside(path, std::string(key) + ": " + e.what());
        return std::nullopt;
    }
}

void Save(engine::Runtime& rt, const char* file, const char* key, const nlohmann::json& record) {
    engine::SaveFile::Save(rt.files.PersistentPath(file), key, record);
}

// Appends `id` and drops later duplicates, so each ID keeps the place of its first insertion.
void InsertUnique(std::vector<int>& bag, int id) {
    bag.push_back(id);
    std::unordered_set<int> seen;
    std::erase_if(bag, [&](int v) { return !seen.insert(v).second; });
}

std::map<int, UnlockData> LoadUnlockChain(const char* file) {
    std::map<int, UnlockData> chain;
    if (auto table = LoadContent<UnlockDataTable>(file))
        for (const UnlockData& step : table->Datas)
            chain[step.CurID] = step;
    return chain;
}

}  // namespace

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

    LotteryDatas.clear();
    CommonPrizePool.clear();
    if (auto lottery = LoadContent<LotteryDataTable>("Data/LotteryData.json")) {
        for (const LotteryData& prize : lottery->Datas) {
            LotteryDatas[prize.ID] = prize;
            if (!prize.IsSpecial) CommonPrizePool.push_back(prize);
        }
    }
    IndexStarSkins();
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

void GameManager::OnDestroy() {
    GameEventManager::Instance().RemoveListener(EventID::UpdateGameState,
                                                EventDelegateCallBack(this, &GameManager::onUpdateGameState));
}

void GameManager::LoadData() {
    engine::Runtime& rt = runtime();
    if (auto saved = LoadSaved<PlayerData>(rt, kPlayerFile, kPlayerKey))
        Player = std::move(*saved);
    else
        Player = LoadContent<PlayerData>("Data/PlayerData.json").value_or(PlayerData{});

    if (auto saved = LoadSaved<SettingData>(rt, kSettingFile, kSettingKey))
        Setting = *saved;
    else
        Setting = LoadContent<SettingData>("Data/Config.json").value_or(SettingData{});

    if (auto saved = LoadSaved<LotteryDataTable>(rt, kPrizePoolFile, kPrizePoolKey)) {
        SpecialPrizePool = std::move(*saved);
    } else {
        SpecialPrizePool =
            LoadContent<LotteryDataTable>("Data/LotteryData.json").value_or(LotteryDataTable{});
        std::erase_if(SpecialPrizePool.Datas, [](const LotteryData& p) { return !p.IsSpecial; });
    }

    IndexStarSkins();
    UpdateNotUnlockSkin();
    SaveData();
}

void GameManager::SaveData() {
    engine::Runtime& rt = runtime();
    Save(rt, kPlayerFile, kPlayerKey, Player);
    Save(rt, kSettingFile, kSettingKey, Setting);
    Save(rt, kPrizePoolFile, kPrizePoolKey, SpecialPrizePool);
}

void GameManager::InsertSkinItemToBag(int id) {
    InsertUnique(Player.ShoeBag, id);
    Player.ShoeID = id;
    UpdateNotUnlockSkin();
    RemoveSpecialPrizes(ItemType::Shoe, id);
    GameEventManager::Instance().Invoke(EventID::UpdatePlayerSkin, id);
    SaveData();
}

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

void GameManager::UpdateStarSkinBag(int id, int count) {
    for (PlayerStarSkinData& counter : Player.StarSkinBag)
        if (counter.SkinID == id) counter.CurCount += count;
    SaveData();
}

void GameManager::onUpdateGameState(const EventInfo& eventInfo) {
    GameState = eventInfo.As<stompwalk::GameState>();
    if (GameState != stompwalk::GameState::Start) return;

    UIManager& ui = UIManager::Instance();
    ui.ShowPanel(UIPanelType::TopBar, 110);
    ui.ShowPanel(UIPanelType::Main, 105);
    ui.HidePanel(UIPanelType::Progress);

    const LevelData* level = LevelManager::Instance().GetCurLevelData();
    if (level && level->HasKey && !engine::GameObject::Find("Key") && !SpecialPrizePool.Datas.empty()) {
        if (engine::GameObject* key = runtime().templates.Instantiate("Prefabs/Key")) {
            key->transform->SetPosition({level->KeyPosX, level->KeyPosY, level->KeyPosZ});
            key->name = "Key";
        }
    }
    CurScore = 0;
}

void GameManager::UpdateNotUnlockSkin() {
    NotUnlockSkin.clear();
    for (int id : AllSkin)
        if (std::find(Player.ShoeBag.begin(), Player.ShoeBag.end(), id) == Player.ShoeBag.end())
            NotUnlockSkin.push_back(id);
}

void GameManager::IndexStarSkins() {
    PlayerStarSkinDatas.clear();
    for (PlayerStarSkinData& counter : Player.StarSkinBag)
        PlayerStarSkinDatas[counter.SkinID] = &counter;
}

void GameManager::RemoveSpecialPrizes(int itemType, int itemID) {
    std::erase_if(SpecialPrizePool.Datas,
                  [&](const LotteryData& p) { return p.ItemType == itemType && p.ItemID == itemID; });
}

}  // namespace stompwalk
