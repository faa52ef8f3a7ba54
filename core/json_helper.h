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
        std::string why;
        engine::Files::ReadStatus status = engine::Files::ReadStatus::Ok;
        std::optional<std::string> text = engine::Files::ReadFile(path, &why, &status);
        if (!text) {
            if (error) {
                const std::string prefix = path + ": ";
                if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
                *error =
                    status == engine::Files::ReadStatus::Missing ? "is missing" : "cannot be read: " + why;
            }
            return std::nullopt;
        }
        return ParseRecord<T>(*text, error);
    }
};

}  // namespace stompwalk
