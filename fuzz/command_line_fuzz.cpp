// The game's command line: the input is split at NUL bytes into arguments and parsed. What the parse lets
// through holds what the game relies on (a level count from 1, finite tap points, values not empty).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const stompwalk::ParsedCommandLine parsed = stompwalk::ParseCommandLine(args);
    if (parsed.exitStatus) {
        if (*parsed.exitStatus != 0 && *parsed.exitStatus != 2) __builtin_trap();
        if (*parsed.exitStatus == 2 && parsed.error.empty()) __builtin_trap();
        return 0;
    }
    const stompwalk::CommandLine& a = parsed.args;
    if (a.levels < 1 || a.frames < -1) __builtin_trap();
    for (const stompwalk::CommandLine::Tap& tap : a.taps)
        if (!std::isfinite(tap.x) || !std::isfinite(tap.y) || tap.frame < 0) __builtin_trap();
    for (const stompwalk::CommandLine::Drag& drag : a.drags)
        if (!std::isfinite(drag.dx) || drag.from < 0 || drag.to <= drag.from) __builtin_trap();
    if (a.windowWidth < 0 || a.windowWidth > 16384 || a.windowHeight < 0 || a.windowHeight > 16384)
        __builtin_trap();
    return 0;
}
