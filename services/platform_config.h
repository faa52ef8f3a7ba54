#pragma once
#include <string>

namespace engine {
class Runtime;
}

namespace stompwalk {

// How the desktop stand-in of the device bridge behaves, read from the assets' "Platform.json" once per run:
//
//   { "channel": "1007",
//     "ready": { "rewardedVideo": true, "interstitial": true, "nativeAd": true },
//     "exitDialog": false,
//     "rewardedVideo": { "seconds": 5, "ends": "reward" } }
//
// Every member may be left out (its default below stays). "ends" is "reward" (a video left to run out is
// watched to the end) or "closed" (the stand-in closes it itself when it runs out, as a player who leaves
// early). A file that is missing or does not fit is logged with the file and the field, and the defaults
// are used.
struct PlatformConfig {
    static constexpr const char* kFile = "Platform.json";

    enum class VideoEnd { Reward, Closed };

    std::string channel = "1007";
    bool rewardedVideoReady = true;
    bool interstitialReady = true;
    bool nativeAdReady = true;
    // The bridge has its own exit dialog for the back key.
    bool exitDialog = false;
    // Unscaled seconds a simulated rewarded video lasts.
    float videoSeconds = 5.0f;
    VideoEnd videoEnds = VideoEnd::Reward;

    // Fills `out` from the file's text; returns "" or what does not fit, naming the field. On an error `out`
    // is left as it was.
    static std::string Parse(const std::string& text, PlatformConfig& out);
    // The run's configuration, read from the file on first use.
    static PlatformConfig& Of(engine::Runtime& rt);
};

}  // namespace stompwalk
