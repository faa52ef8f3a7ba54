/*
 * Helpers for the assets root path and for numbers that count up on screen; IncreaseAnim passes
 * each value of its tween through CountText.
 */
#include "core/tools.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/tween/tween_kinds.h"

namespace stompwalk {

std::string Tools::InitAssetPath() {
    std::string root = engine::Runtime::Current().files.assetsRoot.string();
    // Callers append "/Language/" and the like, so "assets//" becomes "assets"; a lone "/" is
    // kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

// Rounds down, also below zero: 7.9 gives "7", or "+7" with type 1, and -0.5 gives "-1".
std::string Tools::CountText(float value, int type) {
    const std::string number = std::to_string(static_cast<long long>(std::floor(value)));
    return type == 1 ? "+" + number : number;
}

engine::Tween Tools::IncreaseAnim(int startValue, int targetValue, TextSetter text, int type, float time,
                                  engine::TweenTarget target) {
    return engine::tween::Value(std::move(target), static_cast<float>(startValue),
                                static_cast<float>(targetValue), time,
                                [text = std::move(text), type](float value) {
                                    if (text) text(CountText(value, type));
                                });
}

}  // namespace stompwalk
