// The replay reader: any bytes, parsed as --replay parses a file; what it accepts is written out again line
// by line and must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    stompwalk::Replay replay;
    std::string error;
    if (!stompwalk::ParseReplay(text, replay, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::string again = stompwalk::ReplayHeaderLine(replay);
    for (const auto& step : replay.steps)
        again += stompwalk::ReplayStepLine(step.frame, step.dt);
    for (const auto& input : replay.inputs)
        again += stompwalk::ReplayInputLine(input.phase, input.event);
    for (size_t i = 0; i < replay.checks.size(); ++i)
        again += stompwalk::ReplayCheckLine(replay.checks[i], i > 0 ? &replay.checks[i - 1] : nullptr);
    stompwalk::Replay back;
    if (!stompwalk::ParseReplay(again, back, error)) __builtin_trap();
    if (back.inputs.size() != replay.inputs.size() || back.checks.size() != replay.checks.size() ||
        back.saves != replay.saves || back.seed != replay.seed)
        __builtin_trap();
    for (size_t i = 0; i < back.checks.size(); ++i)
        if (back.checks[i].bodies != replay.checks[i].bodies ||
            back.checks[i].state != replay.checks[i].state)
            __builtin_trap();
    return 0;
}
