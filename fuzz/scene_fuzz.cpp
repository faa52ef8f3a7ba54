// The scene reader and the level checks of stompwalk-check: a scene file's text parsed as a load parses it,
// then judged as a level scene (markers, track, positions); a text the load takes is then built in a
// headless world (templates made from their fields, the objects woken) and run for a few frames.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "game/boot.h"
#include "game/content_check.h"
#include "game/scene_check.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string>& Registered() {
    static const std::set<std::string> registered = stompwalk::RegisteredTemplates({});
    return registered;
}

// The game's content with a scene folder of the fuzzer's own: every other entry links to the real one.
// Made new, and removed (its links, not what they lead to) when the fuzzer ends.
struct Box {
    Box() {
        if (folder.path.empty()) return;
        std::error_code ec;
        fs::create_directories(folder.path / "Scenes", ec);
        engine::Files::LinkEntries(engine::Files::FindAssetsRoot("", ""), folder.path, {"Scenes"});
    }
    engine::ScratchFolder folder{"fuzz-scene"};
};

const fs::path& Assets() {
    static const Box box;
    if (box.folder.path.empty()) __builtin_trap();  // no folder of its own in the temporary folder
    return box.folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Registered();
    Assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The check parses the text as a load does (SceneManager::ParseSceneFile), then judges the level.
    stompwalk::ContentCheck check({});
    stompwalk::CheckLevelSceneText(check, "Scenes/Fuzz.json", text, Registered());

    nlohmann::json doc;
    if (!engine::SceneManager::ParseSceneFile(text, doc).empty()) return 0;
    std::ofstream(Assets() / "Scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    engine::Runtime rt({.assetsRoot = Assets(), .dataDir = Assets() / "data", .headless = true});
    rt.log.muted = true;
    stompwalk::RegisterGame(rt);
    if (!rt.scenes.LoadScene("Fuzz")) __builtin_trap();  // the text the reader took must load
    for (int i = 0; i < 5; ++i)
        rt.Frame(1.0f / 60.0f);
    return 0;
}
