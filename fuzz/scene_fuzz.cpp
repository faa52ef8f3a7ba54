// The scene reader and the level checks of stompwalk-check: a scene file's text parsed as a load parses it,
// then judged as a level scene (markers, track, positions).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "game/content_check.h"
#include "game/scene_check.h"

namespace {

const std::set<std::string>& Registered() {
    static const std::set<std::string> registered = stompwalk::RegisteredTemplates({});
    return registered;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Registered();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The check parses the text as a load does (SceneManager::ParseSceneFile), then judges the level.
    stompwalk::ContentCheck check({});
    stompwalk::CheckLevelSceneText(check, "Scenes/Fuzz.json", text, Registered());
    return 0;
}
