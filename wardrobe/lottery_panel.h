#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "core/game_data.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace stompwalk {

// The key chest lottery after a win with a full key bar: a row of chests, each opened with a key; one of
// them may hold the visit's special skin, the others diamonds. Closing it leads to the win screen.
class LotteryPanel : public BasePanel {
  public:
    // More chests than this still closed after the one opened make the special prize certain.
    static constexpr int kCertainAbove = 8;
    static constexpr double kChance = 0.1;
    static constexpr int kVideoKeys = 3;

    engine::Handle<engine::Image> imgIcon;
    engine::Handle<engine::Button> btnGet;
    engine::Handle<engine::Button> btnClose;
    // The visit's special prize: a copy, since winning it takes the record out of the pool.
    std::optional<LotteryData> SpecialPrize;
    bool HasSpecialPrize = false;
    int PrizeCount = 0;
    std::vector<std::string> Icons;
    // Element 0: a key still held; 1: a key spent.
    std::vector<std::string> KeyIcons;
    // The uniform draw that decides the special prize, in [0, 1]; the run's random numbers unless a test
    // pins it.
    std::function<double()> chanceDraw;

    void Awake() override;
    void OnEnter() override;
    void OnPause() override { BasePanel::OnPause(); }
    void OnResume() override { BasePanel::OnResume(); }
    void OnExit() override;

    void UpdateKeyState();
    void InitLottertItem();
    // The prize of the chest being opened (steps 3 to 5 of a tap): the special prize, a common one, or,
    // with no common prize to give, a face of 0 diamonds.
    LotteryData DrawPrize();

    void btnGet_OnClick();
    void btnClose_OnClick();

  private:
    void getAllComponent();
    void addListener();
};

std::unique_ptr<engine::GameObject> BuildLotteryPanel(const nlohmann::json& fields);

}  // namespace stompwalk
