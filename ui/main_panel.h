#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "core/event_info.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace stompwalk {

class ProgressItem;

// Where a level sits in the cycle of 20 levels: 4 blocks of 5 steps.
struct LevelPlace {
    int block = 0;  // 0 to 3
    int step = 0;   // 0 to 4
};
LevelPlace PlaceOfLevel(int levelId);

// The main menu, shown from the level's start until the first touch: the row of step markers with the icons
// of the current and the next block, and the wardrobe button with its red dot.
class MainPanel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnSkin;
    std::vector<engine::Handle<ProgressItem>> progressItemArray;
    engine::Handle<engine::Image> imgCur;
    engine::Handle<engine::Image> imgNext;
    engine::Handle<engine::Image> imgRedDot;
    // "Level N" over the strip.
    engine::Handle<engine::Text> txtLevel;
    // Block icons by block number.
    std::vector<std::string> Icons;

    void Awake() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;

    void updateProgress();
    void btnSkin_OnClick();
    void onUpdateRadDot(const EventInfo& e);
    void onUpdateLanguage(const EventInfo& e);

  private:
    void getAllComponent();
    void addListener();
    void init();
    // Whether the shoe unlock the wardrobe offers now is available; false (logged) when the player's step is
    // missing from the chain.
    bool ShoeUnlockAvailable() const;
};

std::unique_ptr<engine::GameObject> BuildMainPanel(const nlohmann::json& fields);

}  // namespace stompwalk
