/*
 * Passes log lines, downloads and file drops between the game and the browser page: under
 * Emscripten each request reaches the page's script only once InPage() holds, and other builds
 * answer false or 0 at once.
 */
#include "engine/core/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// engine/core/web/page.js
extern "C" int sw_in_page();
extern "C" int sw_page_log(const char* level, const char* text);
extern "C" int sw_page_download(const char* name, const char* bytes, int size);
extern "C" int sw_page_drops();
#endif

namespace engine {

bool InPage() {
#ifdef __EMSCRIPTEN__
    // The page's script is asked on the first call only; the static keeps its answer.
    static const bool page = sw_in_page() != 0;
    return page;
#else
    return false;
#endif
}

bool PageLog(LogType type, const std::string& message) {
#ifdef __EMSCRIPTEN__
    // The console's own levels: information as a log line, not as a warning.
    const char* level = type >= LogType::Error     ? "error"
                        : type >= LogType::Warning ? "warn"
                        : type >= LogType::Info    ? "log"
                                                   : "debug";
    // On false, Log::Write prints the line to standard error instead.
    return InPage() && sw_page_log(level, message.c_str()) != 0;
#else
    (void)type;
    (void)message;
    return false;
#endif
}

bool OfferDownload(const std::string& fileName, const std::string& bytes) {
#ifdef __EMSCRIPTEN__
    // The size goes along because the bytes may contain zeros.
    return InPage() && sw_page_download(fileName.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
#else
    (void)fileName;
    (void)bytes;
    return false;
#endif
}

int PageDrops() {
#ifdef __EMSCRIPTEN__
    return InPage() ? sw_page_drops() : 0;
#else
    return 0;
#endif
}

// Only builds the path, without checking the file: 3 gives "/dropped/3.json".
std::string DroppedFile(int n) {
    return "/dropped/" + std::to_string(n) + ".json";
}

}  // namespace engine
