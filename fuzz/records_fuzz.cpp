// The content readers: one text read as each record of the content files (the player's first record, the
// settings, the unlock chains, the prizes, a level), and as the bridge's settings and the localization
// terms.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/game_data.h"
#include "engine/services/localization.h"
#include "services/platform_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)stompwalk::ParseRecord<stompwalk::PlayerData>(text, &error);
    (void)stompwalk::ParseRecord<stompwalk::SettingData>(text, &error);
    (void)stompwalk::ParseRecord<stompwalk::UnlockDataTable>(text, &error);
    (void)stompwalk::ParseRecord<stompwalk::LotteryDataTable>(text, &error);
    (void)stompwalk::ParseRecord<stompwalk::LevelData>(text, &error);
    stompwalk::PlatformConfig config;
    (void)stompwalk::PlatformConfig::Parse(text, config);
    std::map<std::string, std::map<std::string, std::string>> terms;
    (void)engine::Localization::Parse(text, terms);
    return 0;
}
