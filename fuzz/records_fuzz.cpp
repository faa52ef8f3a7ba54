// The content readers: one text read as each record of the content files (the player's first record, the
// settings, the unlock chains, the prizes, a level), and as the bridge's settings, the localization terms
// and the panels' registry.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "core/ui_manager.h"
#include "engine/core/files.h"
#include "engine/services/localization.h"
#include "services/platform_config.h"

namespace {

template <class T>
void TryRecord(const nlohmann::json& doc) {
    try {
        (void)stompwalk::ReadRecord<T>(doc);
    } catch (const stompwalk::RecordError&) {
        // Reported as a content fault by the game.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // ParseRecord is ParseJson and then ReadRecord: the text is parsed once for all five records.
    nlohmann::json doc;
    if (engine::Files::ParseJson(text, doc)) {
        TryRecord<stompwalk::PlayerData>(doc);
        TryRecord<stompwalk::SettingData>(doc);
        TryRecord<stompwalk::UnlockDataTable>(doc);
        TryRecord<stompwalk::LotteryDataTable>(doc);
        TryRecord<stompwalk::LevelData>(doc);
    }
    stompwalk::PlatformConfig config;
    (void)stompwalk::PlatformConfig::Parse(text, config);
    std::map<std::string, std::map<std::string, std::string>> terms;
    (void)engine::Localization::Parse(text, terms);
    std::map<stompwalk::UIPanelType, std::string> panels;
    (void)stompwalk::UIManager::ParseRegistry(text, panels);
    return 0;
}
