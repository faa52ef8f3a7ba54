#pragma once
#include <functional>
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
};

}  // namespace stompwalk
