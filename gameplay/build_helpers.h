#pragma once
// Small helpers the procedural looks and track pieces share.
#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace stompwalk {

constexpr float kPi = 3.14159265f;

// A colour as the looks write it down: 0-255 channels.
constexpr engine::Vector4 Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// The number `key` of a placement's fields, or `fallback` when it is missing or not a number.
inline float Field(const nlohmann::json& fields, const char* key, float fallback) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace stompwalk
