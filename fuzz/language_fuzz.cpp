// The language-file reader: a file's text cut into entries and skipped lines, then stored in the texts'
// table as a switch of language stores it. The reader's promises are checked on every input: one entry or
// one skipped line per line, in order, and no text that runs past its line or its "=".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/language_manager.h"
#include "engine/core/runtime.h"

namespace {

engine::Runtime* rt = nullptr;

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One runtime for the whole run: the manager lives in its scene.
    static engine::Runtime runtime({.assetsRoot = std::filesystem::temp_directory_path(),
                                    .dataDir = std::filesystem::temp_directory_path()});
    runtime.log.muted = true;
    rt = &runtime;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const stompwalk::LanguageLines lines = stompwalk::ParseLanguageText(text);

    std::size_t lineCount = 1;
    for (char c : text)
        lineCount += c == '\n';
    Require(lines.entries.size() + lines.skipped.size() == lineCount);
    int last = 0;
    for (const auto& s : lines.skipped) {
        Require(s.line > last && static_cast<std::size_t>(s.line) <= lineCount && *s.why != '\0');
        last = s.line;
    }
    for (const auto& e : lines.entries)
        Require(e.text.find('\n') == std::string::npos && e.text.find('=') == std::string::npos);

    stompwalk::LanguageManager& manager = stompwalk::LanguageManager::Instance();
    // The table is never cleared in the game; here it would only grow over millions of inputs.
    manager.LanguageTable.clear();
    manager.loadText("Language/Fuzz.txt", text);
    for (const auto& e : lines.entries)
        Require(manager.Find(e.id) != nullptr);
    Require(manager.LanguageTable.size() <= lines.entries.size());
    return 0;
}
