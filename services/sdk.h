#pragma once
#include <deque>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "services/a_reward.h"
#include "services/ad_listener.h"

namespace stompwalk {

class MarReceive;

// The store channels the game adapts to.
enum class Honor { XIAOMI = 0, OPPO = 1, VIVO = 2, HUAWEI = 3, OTHER = 4 };

// What a simulated rewarded video gives in debug mode.
enum class Video_ { fail = 0, Finish = 1 };

// The ad facade: banners, interstitials, native ads, rewarded videos and toasts through the device bridge
// (MarReceive, added to this object on its first frame), and the store-channel switches. Debug mode (channel
// "1000") simulates every ad in the game itself.
//
// The statics (Instance, S_contact, S_openGame, AndroidHonor::honornumber) live in the current runtime, so
// each run starts without them.
class SDK : public ADListener {
  public:
    // Channel numbers.
    struct AndroidHonor {
        static constexpr const char* DefHonor = "1000";
        static constexpr const char* XIAOMI = "1005";
        static constexpr const char* OPPO = "1007";
        static constexpr const char* VIVO = "1008";
        static constexpr const char* HUAWEI = "1012";
        static constexpr const char* OTHER = "1238";
        // The channel number of the running installation, as the bridge reported it.
        static std::string& honornumber();
        // The number of a channel given by its Honor value; anything unknown is OPPO's.
        static std::string DHonor(int i);
    };

    static constexpr const char* kNoVideo = "暂时没有获取到广告";
    static constexpr const char* kVideoLeft = "领取失败~ \n 视频中途退出。。。。。";
    static constexpr float kToastSeconds = 1.5f;
    static constexpr float kIntersDelay = 0.8f;

    // The facade in use, or null when there is none.
    static SDK* Instance();
    static bool& S_contact();
    static bool& S_openGame();

    // The channel assumed by the debug runs.
    Honor _honor = Honor::OPPO;
    bool isdebug = false;
    bool isLogin = true;
    // Debug mode shows the placeholders.
    bool isAd = false;
    Video_ video = Video_::Finish;
    // The in-game toast; its child "Text" holds the message.
    engine::Handle<engine::GameObject> tips;
    std::string TipsPath = "Tips/Text";
    engine::Handle<engine::GameObject> banner_;
    engine::Handle<engine::GameObject> native_;
    engine::Handle<engine::GameObject> inter_;
    engine::Handle<MarReceive> marReceive;
    // Rewarded-video requests waiting for their result, oldest first.
    std::deque<ADData> RewardCallback;

    void Awake() override;
    void Start() override;
    void Update() override;

    // "0" or "1" shows the banner, "2" hides it: 100. Any other code does nothing: 200.
    int Banner(const std::string& code);
    // An interstitial kIntersDelay seconds later, if the bridge has one ready.
    void Inters();
    // "show", "hide" or "click" of the large native ad, on channels "1005" and "1007" only.
    bool NativeAd(const std::string& funname);
    void OpenMoreGame();
    void OpenProtocol();
    // Shows `info` in the in-game toast for kToastSeconds; outside debug mode also as a system toast.
    void AndroidToast(const std::string& info);
    // Asks for a rewarded video; false when none is shown (then the request is dropped).
    bool Video(ADData R);
    void RewardVideo(const std::string& code) override;

    // The channel the switches follow: the bridge's, or the assumed one in debug mode.
    std::string channel() const;

  private:
    bool InitBridge();
    void intes();
    void HideTips();
    void ShowPlaceholder(engine::Handle<engine::GameObject>& placeholder, bool on);
};

// Ends the application: the game settles and saves now (engine::Application::Quit) and the run stops after
// this frame.
void QuitApplication();

}  // namespace stompwalk
