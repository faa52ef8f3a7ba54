/*
 * Counts and logs each valid pulse request, then tries to play it as a short rumble on one open
 * game controller. Vibrate does the bookkeeping first and asks FindController for a device on each
 * request, so a controller plugged in mid-run is picked up without event handling here. In a
 * headless run sdl_ stays false, which keeps FindController from calling SDL while the counters
 * still advance.
 */
#include "engine/services/haptics.h"

#include <SDL.h>

namespace engine {

namespace {

// Strengths of the low and high frequency motors, from 0 to 0xFFFF, and the duration in
// milliseconds. Selection, for example, leaves the low motor still and runs the high one at
// 0x6000, about 37%, for 40 ms.
struct Rumble {
    Uint16 low;
    Uint16 high;
    Uint32 ms;
};

// Phone pulses are 10 to 50 ms taps; a controller motor needs a little longer to be felt at all.
Rumble RumbleFor(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return {0x0000, 0x6000, 40};
        case HapticKind::LightImpact:
            return {0x2000, 0x8000, 50};
        case HapticKind::SoftImpact:
            return {0x4000, 0x4000, 70};
        case HapticKind::MediumImpact:
            return {0x8000, 0xA000, 70};
        case HapticKind::HeavyImpact:
            return {0xFFFF, 0xC000, 90};
        case HapticKind::Success:
            return {0x6000, 0xC000, 120};
        case HapticKind::Warning:
            return {0xA000, 0x8000, 150};
        case HapticKind::Failure:
            return {0xFFFF, 0x6000, 200};
        // Listed instead of a default, so a compiler that checks enum switches can point out a
        // newly added kind.
        case HapticKind::Count:
            break;
    }
    return {0, 0, 0};
}

}  // namespace

const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "Selection";
        case HapticKind::Success:
            return "Success";
        case HapticKind::Warning:
            return "Warning";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
        case HapticKind::SoftImpact:
            return "SoftImpact";
        case HapticKind::Count:
            break;
    }
    return "?";
}

Haptics::Haptics(Runtime& rt) : rt_(rt) {
    if (rt.options.headless) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        rt.log.Write(LogType::Info, std::string("Haptics: no game controllers (") + SDL_GetError() + ")");
        return;
    }
    sdl_ = true;
    FindController();
}

// The controller must be closed before its subsystem shuts down; sdl_ pairs the quit with a
// successful init.
Haptics::~Haptics() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Haptics& Haptics::Instance() {
    return Runtime::Current().Get<Haptics>();
}

int Haptics::pulseCount(HapticKind kind) const {
    return kind < HapticKind::Count ? counts_[static_cast<size_t>(kind)] : 0;
}

void Haptics::FindController() {
    if (!sdl_) return;
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // Forces a rescan: if another device has taken the lost one's place, the count is
        // unchanged and the check below would return early.
        scannedJoysticks_ = -1;
    }
    if (controller_) return;
    // Scan again only when a device came or went.
    const int count = SDL_NumJoysticks();
    if (count == scannedJoysticks_) return;
    scannedJoysticks_ = count;
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_ = c;
            rt_.log.Write(LogType::Info,
                          std::string("Haptics: rumble on \"") + SDL_GameControllerName(c) + "\"");
            return;
        }
        // Without rumble it is of no use here, so the handle is released before the next index is
        // tried.
        SDL_GameControllerClose(c);
    }
}

bool Haptics::isSupported() {
    FindController();
    return controller_ != nullptr;
}

void Haptics::Vibrate(HapticKind kind) {
    if (kind >= HapticKind::Count) {
        rt_.log.Write(LogType::Warning, "Haptics: unknown pulse kind ignored");
        return;
    }
    // Counted before looking for a device, so pulseCount includes pulses that no controller
    // played.
    ++counts_[static_cast<size_t>(kind)];
    ++total_;
    rt_.log.Write(LogType::Debug, std::string("Haptics: ") + HapticKindName(kind) + " pulse");
    FindController();
    if (!controller_) return;
    const Rumble r = RumbleFor(kind);
    // SDL returns 0 on success; a new rumble replaces one still running.
    if (SDL_GameControllerRumble(controller_, r.low, r.high, r.ms) == 0) ++rumbles_;
}

}  // namespace engine
