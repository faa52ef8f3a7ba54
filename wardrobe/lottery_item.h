#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace stompwalk {

class LotteryPanel;
struct LotteryData;

// One chest of the lottery. A tap spends a key and turns it over to show its prize: the visit's special
// skin, or diamonds that fly to the balance.
class LotteryItem : public engine::Component {
  public:
    static constexpr float kTurnSeconds = 0.3f;
    static constexpr float kBurstSeconds = 0.45f;
    // The diamonds scatter this far (canvas units) before they fly to the counter.
    static constexpr float kScatter = 80.0f;

    engine::Handle<engine::Image> imgbgUnLock;
    engine::Handle<engine::Image> imgbgLock;
    engine::Handle<engine::Image> imgBox;
    // The chest's lid (under imgBox), which pops open, and the burst of light behind the prize.
    engine::Handle<engine::Image> imgLid;
    engine::Handle<engine::Image> imgBurst;
    engine::Handle<engine::GameObject> item;
    engine::Handle<engine::GameObject> singleTips;
    engine::Handle<engine::Image> imgSingleTipsIcon;
    engine::Handle<engine::GameObject> multiTips;
    engine::Handle<engine::Image> imgMultiTipsIcon;
    engine::Handle<engine::Text> txtMultiTips;
    std::vector<engine::Handle<engine::Image>> diamondIcons;
    engine::Handle<engine::Button> btnThis;
    bool isOpened = false;
    engine::Handle<stompwalk::LotteryPanel> LotteryPanel;
    // Prize pictures by LotteryData.IconID.
    std::vector<std::string> Icons;

    void Awake() override;

    void InitLotteryData();
    void PlayDiamondEffects();
    void InitDiamondEffects();
    void btnThis_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void ShowSpecial(const LotteryData& prize);
    void ShowDiamonds(int num);
    void TurnOver();
    void Burst();
    // Where the lid rests on the chest.
    engine::Vector3 lidRest_{0.0f};
};

}  // namespace stompwalk
