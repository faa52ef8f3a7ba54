#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/tween/tween.h"

namespace stompwalk {

struct Tools {
    // The root of the packaged content files: the current run's assets folder, without a trailing slash, so
    // that a content file's address is InitAssetPath() + "/Data/Config.json".
    static std::string InitAssetPath();

    using TextSetter = std::function<void(const std::string&)>;
    // Counts a number shown through `text` from `startValue` to `targetValue` over `time` seconds with the
    // default ease. Each step shows the floor of the value, after a "+" when `type` is 1. With a bound
    // `target` (the text's widget) the count stops once the target is destroyed.
    static engine::Tween IncreaseAnim(int startValue, int targetValue, TextSetter text, int type, float time,
                                      engine::TweenTarget target = {});
    // What IncreaseAnim shows for `value`.
    static std::string CountText(float value, int type);
    // `value` + `delta` held within [low, high]: a counter at its limit stays there instead of wrapping.
    static int SaturatedAdd(int value, std::int64_t delta, int low = std::numeric_limits<int>::min(),
                            int high = std::numeric_limits<int>::max()) {
        // Any delta beyond an int's whole span lands at a limit alike, and the sum then cannot overflow.
        constexpr std::int64_t kSpan = std::int64_t{1} << 33;
        return static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{value} + std::clamp(delta, -kSpan, kSpan), low, high));
    }
};

}  // namespace stompwalk
