#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/page.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Debug:
        case LogType::Info:
            return "";
        case LogType::Warning:
            return "warning: ";
        case LogType::Error:
            return "error: ";
    }
    return "";
}
}  // namespace

void Log::Write(LogType type, const std::string& message) {
    if (!muted && type >= printLevel && !PageLog(type, message))
        std::fprintf(stderr, "%s%s\n", Prefix(type), message.c_str());
    // A listener that logs must not recurse without end.
    if (depth_ > 2) return;
    ++depth_;
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) {
        try {
            fn(message, type);
        } catch (...) {
            // A failing listener loses this line; the log goes on.
        }
    }
    --depth_;
}

int Log::Subscribe(Listener fn) {
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void Log::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

namespace {
void WriteCurrent(LogType t, const std::string& m) {
    if (Runtime* rt = Runtime::TryCurrent())
        rt->log.Write(t, m);
    else
        std::fprintf(stderr, "%s%s\n", Prefix(t), m.c_str());
}
}  // namespace

void Log::Info(const std::string& message) {
    WriteCurrent(LogType::Info, message);
}
void Log::Warning(const std::string& message) {
    WriteCurrent(LogType::Warning, message);
}
void Log::Error(const std::string& message) {
    WriteCurrent(LogType::Error, message);
}

}  // namespace engine
