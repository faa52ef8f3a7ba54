// The save reader: the bytes of a save file, parsed as the game parses them, each of the three records read
// from every key, and the file written back as Save would write it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "engine/core/files.h"
#include "engine/services/save_file.h"

namespace {

template <class T>
void TryRecord(const nlohmann::json& j) {
    try {
        const T record = stompwalk::ReadRecord<T>(j);
        nlohmann::json back = record;
        (void)engine::SaveFile::Serialize(nlohmann::json{{"key", back}});
    } catch (const stompwalk::RecordError&) {
        // A record that does not fit is moved aside by the game; nothing to do here.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    if (!engine::Files::ParseJson(text, doc) || !doc.is_object()) return 0;
    for (auto& [key, record] : doc.items()) {
        TryRecord<stompwalk::PlayerData>(record);
        TryRecord<stompwalk::SettingData>(record);
        TryRecord<stompwalk::LotteryDataTable>(record);
    }
    // What Save writes back for a file it keeps: the whole object, every unknown member included.
    doc["User"] = nlohmann::json::object();
    const std::string bytes = engine::SaveFile::Serialize(doc);
    nlohmann::json again;
    if (!engine::Files::ParseJson(bytes, again)) __builtin_trap();
    return 0;
}
