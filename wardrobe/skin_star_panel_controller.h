#pragma once
#include "core/event_info.h"
#include "engine/core/handle.h"
#include "wardrobe/cell_map.h"
#include "wardrobe/tab_panel.h"

namespace engine {
class ToggleGroup;
}

namespace stompwalk {

class StarSkinBagItem;

// The star page: the shoe skins earned by fragments, on the same bag and worn shoe as the shoe page.
class SkinStarPanelController : public TabPanel {
  public:
    engine::Handle<engine::ToggleGroup> items;
    // Every cell by ItemID, in the order of first registration.
    CellMap<StarSkinBagItem> skinBagItems;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init() override;
    void onUpdateSkinBag(const EventInfo& e);
};

}  // namespace stompwalk
