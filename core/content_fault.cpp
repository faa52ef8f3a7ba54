#include "core/content_fault.h"

#include "engine/core/runtime.h"

namespace stompwalk {

void ContentFault::Report(const std::string& file, const std::string& what) {
    std::string line = file + ": " + what;
    // A file read twice at start (the lottery) is one problem.
    if (!reported_.insert(line).second) return;
    engine::Log::Error(line);
    problems_.push_back(std::move(line));
}

ContentFault& ContentFault::Of(engine::Runtime& rt) {
    return rt.Get<ContentFault>();
}

bool GameStopped(engine::Runtime& rt) {
    const ContentFault* fault = rt.Find<ContentFault>();
    return fault && fault->stopped();
}

}  // namespace stompwalk
