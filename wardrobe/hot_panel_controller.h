#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "core/event_info.h"
#include "core/game_data.h"
#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "engine/routine/routines.h"
#include "wardrobe/cell_map.h"
#include "wardrobe/skin_kind.h"
#include "wardrobe/tab_panel.h"

namespace engine {
class Button;
class Image;
class Text;
class ToggleGroup;
}  // namespace engine

namespace stompwalk {

class BagItem;

// A shoe, foot or strap page of the wardrobe: one cell per skin of its kind, the random unlock that
// charges the kind's current step and gives a locked cell after a highlight runs over them, and 150
// diamonds for a rewarded video.
class HotPanelController : public TabPanel {
  public:
    static constexpr int kVideoDiamonds = 150;
    static constexpr float kHighlightSeconds = 0.1f;

    engine::Handle<engine::Button> btnUnlock;
    engine::Handle<engine::Text> txtValue;
    engine::Handle<engine::Image> imgMask;
    engine::Handle<engine::Button> btnGetGold;
    engine::Handle<engine::ToggleGroup> items;
    // The kind's current step, as the unlock button last read it.
    std::optional<UnlockData> unlockData;
    // Every cell by ItemID, in the order of first registration.
    CellMap<BagItem> skinBagItems;
    // The candidates of the running random unlock.
    std::vector<engine::Handle<BagItem>> NotUnlockItems;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Init() override;
    void updateBtnUnlockState();
    void btnUnlock_OnClick();
    void btnGetGold_OnClick();
    void onUpdateSkinBag(const EventInfo& e);

    // A random unlock has been charged and not given yet.
    bool unlocking() const { return unlocking_; }
    const SkinKind& kind() const { return *kind_; }

  protected:
    explicit HotPanelController(const SkinKind& kind) : kind_(&kind) {}

  private:
    void getAllComponent();
    void addListener();
    void removeListener();
    engine::Routine randomUnlockSkin();
    // Gives the drawn cell and brings the page, the close button and the step to rest; once per unlock.
    void FinishUnlock();

    const SkinKind* kind_;
    bool unlocking_ = false;
    engine::Handle<BagItem> drawn_;
    // The step that was charged: the one that moves on when the skin is given.
    UnlockData charged_;
    engine::RoutineId routine_ = 0;
    // The toggle rule of the cells before the unlock turned them all off.
    bool switchOff_ = false;
};

class SkinHotPanelController : public HotPanelController {
  public:
    SkinHotPanelController() : HotPanelController(kShoeKind) {}
};

class FootHotPanelController : public HotPanelController {
  public:
    FootHotPanelController() : HotPanelController(kFootKind) {}
};

class LineHotPanelController : public HotPanelController {
  public:
    LineHotPanelController() : HotPanelController(kLineKind) {}
};

}  // namespace stompwalk
