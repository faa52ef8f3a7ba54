#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine::test {

// Answers the named animation-event methods and records each call with the frame it came in.
struct EventRecorder : Component {
    explicit EventRecorder(const std::vector<std::string>& methods) {
        for (const std::string& m : methods)
            RegisterMessage(m, [this, m] { calls.emplace_back(m, runtime().time.frameCount); });
    }
    std::vector<std::pair<std::string, long>> calls;
};

}  // namespace engine::test
