#include "game/autoplay_bot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/content_fault.h"
#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/anim/timeline.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/boot.h"
#include "gameplay/player_controller.h"
#include "gameplay/shoe_controller.h"
#include "gameplay/walker_rig.h"
#include "services/mar_receive.h"
#include "services/sdk.h"
#include "ui/main_panel.h"
#include "ui/win_panel.h"
#include "wardrobe/bag_item.h"
#include "wardrobe/hot_panel_controller.h"
#include "wardrobe/lottery_item.h"
#include "wardrobe/lottery_panel.h"

namespace stompwalk {

namespace {

using engine::Vector2;

// Where the bot's fingers go: low on the screen, clear of every widget of the level panels.
constexpr Vector2 kDragFrom{100.0f, 420.0f};
constexpr Vector2 kDragTo{620.0f, 420.0f};
constexpr Vector2 kBrakeAt{360.0f, 420.0f};
constexpr int kDragFrames = 4;
// A short leftward drag: a few units back.
constexpr Vector2 kBackFrom{400.0f, 420.0f};
constexpr Vector2 kBackTo{340.0f, 420.0f};
// Frames standing before a pitfall without a safe crossing in sight before stepping back.
constexpr int kMaxWaitFrames = 120;
// A drag saturates the walker's speed; the next one comes once it has decayed this far.
constexpr float kRedragSpeed = 300.0f;
// Frames a result screen is looked at before its button is pressed, as a player reads it.
constexpr int kLookFrames = 20;
// The walker's physics step, and the steps an injected touch takes to start or stop it.
constexpr float kStep = 0.02f;
constexpr int kStartLagSteps = 4;
constexpr int kBrakeLagSteps = 4;
// A pitfall this near (units ahead of the leading shoe) is judged before going on.
constexpr float kJudgeDistance = 8.0f;
// Slack in space (units) and time (seconds) against a trapdoor.
constexpr float kZoneMargin = 0.4f;
constexpr float kTimeMargin = 0.1f;
// How high a sole may be above its planted height and still reach into an open trapdoor.
constexpr float kLowSole = 0.4f;
constexpr float kGoHorizon = 4.0f;
constexpr float kStopHorizon = 3.5f;
// Frames of play allowed per level asked for, on top of the start.
constexpr long kFramesPerLevel = 30L * 180L;
constexpr long kStartFrames = 2000;

bool IsOpen(UIPanelType type) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    return panel && panel->gameObject->activeInHierarchy();
}

engine::GameObject* Child(UIPanelType type, const char* path) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    if (!panel) return nullptr;
    engine::Transform* t = panel->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

bool Pressable(engine::GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    auto* button = obj->GetComponent<engine::Button>();
    return button && button->IsInteractable();
}

int Payout(const std::string& text) {
    const char* begin = text.data() + (text.rfind('+', 0) == 0 ? 1 : 0);
    int value = 0;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

// Whether the pitfall's trapdoor is open `ahead` seconds from now, by its timeline (as it stands when it
// has stopped).
bool OpenAt(const engine::GameObject* hole, const engine::Timeline* timeline, float ahead) {
    if (!timeline->isPlaying() || timeline->duration() <= 0.0f) return hole->activeSelf();
    for (const engine::Track& track : timeline->clip.tracks) {
        if (track.path != "Hole" || track.property != engine::TrackProperty::Active) continue;
        const float length = timeline->duration();
        float t = std::fmod(timeline->time() + ahead, length);
        if (t < 0.0f) t += length;
        return engine::SampleActive(track, t);
    }
    return hole->activeSelf();
}

}  // namespace

Autoplay::Autoplay(engine::Runtime& rt) : rt_(rt) {
    // The balance changes only through the bus, so its raises are the whole account of the run.
    GameEventManager& bus = rt_.Get<GameEventManager>();
    bus.AddListener(EventID::UpdateScore, {this, "onUpdateScore", [this](const EventInfo& e) {
                                               if (!e.HasValue()) return;
                                               const int change = e.As<std::int32_t>();
                                               (change > 0 ? diamondsEarned_ : diamondsSpent_) +=
                                                   change > 0 ? change : -change;
                                           }});
    bus.AddListener(EventID::UpdateKayItem, {this, "onUpdateKayItem", [this](const EventInfo& e) {
                                                 if (e.HasValue()) keysCollected_ += e.As<std::int32_t>();
                                             }});
}

Autoplay::~Autoplay() {
    // The bus is older than the bot, so it is still there while the runtime takes the bot down.
    if (GameEventManager* bus = rt_.Find<GameEventManager>()) {
        bus->RemoveListener(EventID::UpdateScore, {this, "onUpdateScore", nullptr});
        bus->RemoveListener(EventID::UpdateKayItem, {this, "onUpdateKayItem", nullptr});
    }
}

void Autoplay::OnPhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::EndOfFrame || !enabled) return;
    if (!GameManager::TryInstance()) return;
    Think();
}

bool Autoplay::betweenLevels() const {
    return !IsOpen(UIPanelType::Win) && !IsOpen(UIPanelType::NewSkin) && !IsOpen(UIPanelType::Lottery);
}

int Autoplay::skinsUnlocked() const {
    const GameManager* gm = GameManager::TryInstance();
    if (!gm || skinsAtStart_ < 0) return 0;
    const PlayerData& p = gm->Player;
    return static_cast<int>(p.ShoeBag.size() + p.FootBag.size() + p.LineBag.size()) - skinsAtStart_;
}

void Autoplay::Think() {
    if (skinsAtStart_ < 0) {
        const PlayerData& p = GameManager::Instance().Player;
        skinsAtStart_ = static_cast<int>(p.ShoeBag.size() + p.FootBag.size() + p.LineBag.size());
    }
    CountResults();
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (rt_.Get<engine::Input>().hasPendingInput()) return;
    if (PlayResultScreens()) return;
    if (VisitWardrobe()) return;
    PlayerController* walker = FindWalker();
    if (!walker || !walker->CanInput || !walker->canMove) return;
    Walk(*walker);
}

void Autoplay::CountResults() {
    const bool win = IsOpen(UIPanelType::Win);
    if (win && !winOpen_) {
        ++levelsWon_;
        wardrobeDue_ = true;
        auto* panel = static_cast<WinPanel*>(UIManager::Instance().FindPanel(UIPanelType::Win));
        payouts_.push_back(panel && panel->txtTips2 ? Payout(panel->txtTips2->text) : 0);
    }
    winOpen_ = win;
    const bool loss = IsOpen(UIPanelType::Loss);
    if (loss && !lossOpen_) ++levelsLost_;
    lossOpen_ = loss;
    const bool lottery = IsOpen(UIPanelType::Lottery);
    if (lottery && !lotteryOpen_) {
        ++lotteriesOpened_;
        chestsSeen_ = 0;
        videoTaken_ = false;
    }
    lotteryOpen_ = lottery;
    if (lottery) {
        int opened = 0;
        for (LotteryItem* chest : UIManager::Instance()
                                      .FindPanel(UIPanelType::Lottery)
                                      ->gameObject->GetComponentsInChildren<LotteryItem>(false))
            opened += chest->isOpened ? 1 : 0;
        if (opened > chestsSeen_) chestsOpened_ += opened - chestsSeen_;
        chestsSeen_ = opened;
    }
}

// True while a screen other than the level is up: the bot deals with it, or waits for it to go.
bool Autoplay::PlayResultScreens() {
    if (IsOpen(UIPanelType::Loading) || IsOpen(UIPanelType::Loading1)) return true;
    engine::GameObject* target = nullptr;
    bool screen = true;
    if (IsOpen(UIPanelType::NewSkin)) {
        target = Child(UIPanelType::NewSkin, "btnNext");
    } else if (IsOpen(UIPanelType::Lottery)) {
        target = LotteryTarget();
        // A video on screen: the bot watches it to the end.
        if (!target) return true;
    } else if (IsOpen(UIPanelType::Win)) {
        target = Child(UIPanelType::Win, "btnNext");
    } else if (IsOpen(UIPanelType::Loss)) {
        target = Child(UIPanelType::Loss, "btnRetry");
    } else if (IsOpen(UIPanelType::GiftBox)) {
        engine::GameObject* claim = Child(UIPanelType::GiftBox, "btnClaim");
        target = Pressable(claim) ? claim : Child(UIPanelType::GiftBox, "btnOpen");
    } else if (IsOpen(UIPanelType::NewItem)) {
        target = Child(UIPanelType::NewItem, "btnClaim");
    } else {
        screen = false;
    }
    if (!screen) {
        lookFrames_ = 0;
        return false;
    }
    if (!leaveResultScreens) return true;
    if (++lookFrames_ < kLookFrames || !Pressable(target)) return true;
    Tap(target);
    if (IsOpen(UIPanelType::Lottery) && target->name == "btnGet") videoTaken_ = true;
    lookFrames_ = 0;
    waitFrames_ = 3;
    return true;
}

// True while the bot is on its way into the wardrobe or in it.
bool Autoplay::VisitWardrobe() {
    if (IsOpen(UIPanelType::SkinBag)) return PlayWardrobe();
    if (!wardrobeDue_ || !IsOpen(UIPanelType::Main)) return false;
    engine::GameObject* dot = Child(UIPanelType::Main, "btnSkin/imgRedDot");
    engine::GameObject* skin = Child(UIPanelType::Main, "btnSkin");
    if (!dot || !dot->activeInHierarchy() || !Pressable(skin)) {
        wardrobeDue_ = false;
        return false;
    }
    // The menu arms its wardrobe button half a second after it opens.
    if (skin->GetComponent<engine::Button>()->onClick.listenerCount() == 0) return true;
    Tap(skin);
    wardrobeUnlockStarted_ = false;
    waitFrames_ = 3;
    return true;
}

// One random unlock on the first page whose step the balance covers and which has a locked skin left,
// then the close button once the unlock is over.
bool Autoplay::PlayWardrobe() {
    BasePanel* wardrobe = UIManager::Instance().FindPanel(UIPanelType::SkinBag);
    const auto pages = wardrobe->gameObject->GetComponentsInChildren<HotPanelController>(true);
    for (HotPanelController* page : pages)
        if (page->unlocking()) return true;
    if (!wardrobeUnlockStarted_) {
        static constexpr std::pair<const char*, const char*> kTabs[] = {
            {"ShoePage", "tabShoe"}, {"FootPage", "tabFoot"}, {"LinePage", "tabLine"}};
        const GameManager& gm = GameManager::Instance();
        for (const auto& [pageName, tabName] : kTabs) {
            engine::Transform* at = wardrobe->transform->Find(std::string("bg/") + pageName);
            auto* page = at ? at->gameObject->GetComponent<HotPanelController>() : nullptr;
            if (!page) continue;
            const UnlockData* step = CurrentStep(page->kind());
            const std::vector<int>& bag = gm.Player.*page->kind().bag;
            bool locked = false;
            for (BagItem* cell : page->gameObject->GetComponentsInChildren<BagItem>(true))
                locked = locked || (cell->ItemType == SkinBagItemType::CanNotUnlocked &&
                                    std::find(bag.begin(), bag.end(), cell->ItemID) == bag.end());
            if (!step || !locked || !UnlockAvailable(*step, gm.Player.Score)) continue;
            if (!page->gameObject->activeInHierarchy()) {
                Tap(wardrobe->transform->Find(std::string("bg/Tabs/") + tabName)->gameObject);
            } else if (engine::GameObject* unlock = page->btnUnlock ? page->btnUnlock->gameObject : nullptr;
                       Pressable(unlock)) {
                Tap(unlock);
                wardrobeUnlockStarted_ = true;
                ++wardrobeUnlocks_;
                wardrobeSpent_ += step->Value;
            }
            waitFrames_ = 3;
            return true;
        }
    }
    engine::GameObject* close = Child(UIPanelType::SkinBag, "btnClose");
    if (!Pressable(close)) return true;
    Tap(close);
    wardrobeDue_ = false;
    waitFrames_ = 3;
    return true;
}

// A player at the lottery opens closed chests while keys last, takes "GET+3" once a visit when it is
// offered, and then closes.
engine::GameObject* Autoplay::LotteryTarget() {
    if (SDK* sdk = SDK::Instance(); sdk && sdk->marReceive && sdk->marReceive->videosPending() > 0)
        return nullptr;
    auto* lottery = static_cast<LotteryPanel*>(UIManager::Instance().FindPanel(UIPanelType::Lottery));
    if (GameManager::Instance().Player.CurKeyCount > 0)
        for (LotteryItem* chest : lottery->gameObject->GetComponentsInChildren<LotteryItem>(false))
            if (!chest->isOpened && Pressable(chest->gameObject)) return chest->gameObject;
    engine::GameObject* get = Child(UIPanelType::Lottery, "btnGet");
    if (!videoTaken_ && Pressable(get)) return get;
    engine::GameObject* close = Child(UIPanelType::Lottery, "btnClose");
    return Pressable(close) ? close : nullptr;
}

bool Autoplay::SameLevel() const {
    if (!level_.valid) return false;
    const std::vector<engine::Scene*> scenes = rt_.scenes.loadedScenes();
    if (scenes != level_.scenes) return false;
    // A scene made at the address of an unloaded one has other roots: the handle of the old one reads null.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const auto& roots = scenes[i]->roots();
        if ((roots.empty() ? nullptr : roots.front().get()) != level_.firstRoots[i].get()) return false;
    }
    return true;
}

const Autoplay::LevelCache& Autoplay::Level() {
    if (SameLevel()) return level_;
    level_ = LevelCache{};
    level_.scenes = rt_.scenes.loadedScenes();
    for (engine::Scene* scene : level_.scenes)
        level_.firstRoots.emplace_back(scene->roots().empty() ? nullptr : scene->roots().front().get());
    level_.pits = FindPits();
    level_.valid = true;
    return level_;
}

// The walker, found once a level (and again if it goes away), with its shoes.
PlayerController* Autoplay::FindWalker() {
    Level();
    engine::GameObject* player = level_.player.get();
    const bool shoeGone = std::any_of(level_.shoes.begin(), level_.shoes.end(),
                                      [](const engine::Handle<ShoeController>& s) { return !s; });
    if (!player || !player->activeInHierarchy() || player->isDestroying() || shoeGone) {
        player = engine::GameObject::Find(PlayerController::kName);
        level_.player = engine::Handle<engine::GameObject>(player);
        level_.shoes.clear();
        if (player)
            for (ShoeController* shoe : player->GetComponentsInChildren<ShoeController>())
                level_.shoes.emplace_back(shoe);
    }
    return player ? player->GetComponent<PlayerController>() : nullptr;
}

std::vector<Autoplay::Pit> Autoplay::FindPits() const {
    std::vector<Pit> pits;
    for (engine::Scene* scene : rt_.scenes.loadedScenes())
        for (const auto& root : scene->roots())
            for (engine::Timeline* timeline : root->GetComponentsInChildren<engine::Timeline>()) {
                engine::Transform* hole = timeline->transform->Find("Hole");
                if (!hole || hole->gameObject->tag != "Pitfall") continue;
                auto* box = hole->gameObject->GetComponent<engine::BoxCollider>();
                if (!box) continue;
                const float z = hole->position().z + box->center().z;
                pits.push_back({z - box->size().z * 0.5f, z + box->size().z * 0.5f, timeline->gameObject,
                                hole->gameObject, timeline});
            }
    return pits;
}

// Plays the walk forward from now, either going on at full speed (`go`) or stopping at once, and tells
// whether no low shoe is ever over an open trapdoor within `horizon` seconds (a go ends early once every
// shoe is past every pit).
bool Autoplay::Safe(const PlayerController& walker, const std::vector<Shoe>& shoes,
                    const std::vector<Pit>& pits, bool go, float horizon) const {
    const bool moving = walker.curMoveRate * kStep >= walker.MaxMoveRate;
    const float perStep = walker.MaxMoveRate * walker.MoveRate * kStep;
    const float plantedY = SolePath(0.0f).y;
    // A go is judged up to the nearest pit: the bot can stop again before the next one.
    float lastEnd = 1e9f;
    float nearestStart = 1e9f;
    for (const Pit& pit : pits)
        if (pit.zoneStart < nearestStart) {
            nearestStart = pit.zoneStart;
            lastEnd = pit.zoneEnd;
        }
    const float rootZ = walker.transform->position().z;
    const int steps = static_cast<int>(horizon / kStep);
    for (int i = 0; i <= steps; ++i) {
        const int walked =
            go ? std::max(0, i - (moving ? 0 : kStartLagSteps)) : (moving ? std::min(i, kBrakeLagSteps) : 0);
        const float dist = static_cast<float>(walked) * perStep;
        const float t = static_cast<float>(i) * kStep;
        bool allPast = true;
        for (const Shoe& shoe : shoes) {
            const float u =
                walker.Normalized + dist / PlayerController::kCycleLength + (shoe.left ? 0.0f : 0.5f);
            const engine::Vector3 sole = SolePath(u);
            const float z = rootZ + dist + sole.z + shoe.offset;
            const bool low = sole.y <= plantedY + kLowSole;
            if (z - shoe.halfLength < lastEnd + kZoneMargin) allPast = false;
            if (!low) continue;
            for (const Pit& pit : pits) {
                const bool over = z + shoe.halfLength + kZoneMargin > pit.zoneStart &&
                                  z - shoe.halfLength - kZoneMargin < pit.zoneEnd;
                const engine::GameObject* hole = pit.hole.get();
                const engine::Timeline* timeline = pit.timeline.get();
                if (over && (OpenAt(hole, timeline, t - kTimeMargin) || OpenAt(hole, timeline, t) ||
                             OpenAt(hole, timeline, t + kTimeMargin)))
                    return false;
            }
        }
        if (go && allPast) return true;
    }
    return true;
}

void Autoplay::Walk(PlayerController& walker) {
    std::vector<Shoe> shoes;
    const float rootZ = walker.transform->position().z;
    float front = -1e9f;
    float back = 1e9f;
    for (const engine::Handle<ShoeController>& handle : level_.shoes) {
        ShoeController* s = handle.get();
        if (!s || !s->gameObject->activeInHierarchy()) continue;
        Shoe shoe;
        shoe.left = s->IsLeft;
        shoe.z = s->transform->position().z;
        if (auto* box = s->gameObject->GetComponent<engine::BoxCollider>()) {
            shoe.halfLength = box->size().z * 0.5f;
            shoe.z += box->center().z;
        }
        const float u = walker.Normalized + (shoe.left ? 0.0f : 0.5f);
        shoe.offset = shoe.z - (rootZ + SolePath(u).z);
        front = std::max(front, shoe.z + shoe.halfLength);
        back = std::min(back, shoe.z - shoe.halfLength);
        shoes.push_back(shoe);
    }
    // As the scene holds them now: a pitfall that went away or is inactive is not there.
    std::vector<Pit> pits = level_.pits;
    std::erase_if(pits, [&](const Pit& p) {
        const engine::GameObject* pitfall = p.pitfall.get();
        return !pitfall || !pitfall->activeInHierarchy() || !p.hole || !p.timeline ||
               p.zoneEnd + kZoneMargin < back;
    });
    const bool near = std::any_of(pits.begin(), pits.end(),
                                  [&](const Pit& p) { return p.zoneStart - front < kJudgeDistance; });
    bool go = true;
    if (near && !shoes.empty() && !Safe(walker, shoes, pits, true, kGoHorizon))
        go = !Safe(walker, shoes, pits, false, kStopHorizon);
    engine::Input& input = rt_.Get<engine::Input>();
    if (go) {
        waitedFrames_ = 0;
        if (walker.curMoveRate < kRedragSpeed) input.InjectDrag(kDragFrom, kDragTo, kDragFrames);
    } else if (walker.curMoveRate > 0.0f) {
        TapAt(kBrakeAt);
        waitFrames_ = 2;
    } else if (++waitedFrames_ > kMaxWaitFrames) {
        // No trapdoor phase lets the feet across from here: step back a little and judge again.
        waitedFrames_ = 0;
        input.InjectDrag(kBackFrom, kBackTo, 2);
        waitFrames_ = 12;
    }
}

void Autoplay::Tap(engine::GameObject* widget) {
    auto* rect = widget->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto c = rect->GetWorldCorners();
    TapAt((Vector2(c[0]) + Vector2(c[2])) * 0.5f);
}

void Autoplay::TapAt(Vector2 point) {
    rt_.Get<engine::Input>().InjectTap(point);
}

std::string AutoplaySummary(engine::Runtime& rt, bool complete) {
    int won = 0;
    int lost = 0;
    if (Autoplay* bot = rt.Find<Autoplay>()) {
        won = bot->levelsWon();
        lost = bot->levelsLost();
    }
    int level = 0;
    int score = 0;
    const int saveErrors = SaveErrors(rt);
    if (GameManager* gm = GameManager::TryInstance()) {
        level = gm->Player.CurLevelID;
        score = gm->Player.Score;
    }
    Autoplay* bot = rt.Find<Autoplay>();
    const int earned = bot ? bot->diamondsEarned() : 0;
    const int spent = bot ? bot->diamondsSpent() : 0;
    const int keys = bot ? bot->keysCollected() : 0;
    const int lotteries = bot ? bot->lotteriesOpened() : 0;
    const int chests = bot ? bot->chestsOpened() : 0;
    const int skins = bot ? bot->skinsUnlocked() : 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"levelsWon\":%d,\"levelsLost\":%d,\"CurLevelID\":%d,\"Score\":%d,\"diamondsEarned\":%d,"
                  "\"diamondsSpent\":%d,\"keysCollected\":%d,\"lotteriesOpened\":%d,\"chestsOpened\":%d,"
                  "\"skinsUnlocked\":%d,\"frames\":%ld,\"seconds\":%.3f,\"saveErrors\":%d,\"complete\":%s}",
                  won, lost, level, score, earned, spent, keys, lotteries, chests, skins, rt.time.frameCount,
                  rt.time.time, saveErrors, complete ? "true" : "false");
    return line;
}

int RunAutoplay(engine::Runtime& rt, int levels) {
    bool complete = false;
    if (rt.Boot() && !GameStopped(rt)) {
        Autoplay& bot = rt.Get<Autoplay>();
        const long budget = kStartFrames + kFramesPerLevel * std::max(levels, 0);
        for (long frame = 0; frame < budget; ++frame) {
            if (bot.levelsWon() >= levels && bot.betweenLevels()) {
                complete = true;
                break;
            }
            const int fps = rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60;
            rt.Frame(1.0f / static_cast<float>(fps));
            if (GameStopped(rt)) break;
        }
    }
    std::printf("%s\n", AutoplaySummary(rt, complete).c_str());
    std::fflush(stdout);
    // A run whose progress was not saved did not do its job, however far the bot got.
    return complete && SaveErrors(rt) == 0 ? 0 : 1;
}

}  // namespace stompwalk
