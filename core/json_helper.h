#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/game_data.h"
#include "engine/core/files.h"

namespace stompwalk {

struct JsonHelper {
    // A record read from the content file at `path` (the assets root followed by the file's name); nothing
    // when the file is missing, unreadable, empty or malformed, with the reason in `error`.
    template <class T>
    static std::optional<T> LoadJson(const std::string& path, std::string* error = nullptr) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (error) *error = "is missing";
            return std::nullopt;
        }
        std::string why;
        std::optional<std::string> text = engine::Files::ReadFile(path, &why);
        if (!text) {
            if (error) *error = "cannot be read: " + why;
            return std::nullopt;
        }
        return ParseRecord<T>(*text, error);
    }
};

}  // namespace stompwalk
