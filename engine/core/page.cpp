#include "engine/core/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// engine/core/web/page.js
extern "C" int sw_in_page();
extern "C" int sw_page_log(const char* level, const char* text);
#endif

namespace engine {

bool InPage() {
#ifdef __EMSCRIPTEN__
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
    return InPage() && sw_page_log(level, message.c_str()) != 0;
#else
    (void)type;
    (void)message;
    return false;
#endif
}

}  // namespace engine
