#pragma once
#include <array>
#include <string>

#include "engine/core/runtime.h"

typedef struct _SDL_GameController SDL_GameController;

namespace engine {

enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    SoftImpact,
    Count
};

const char* HapticKindName(HapticKind kind);

// Haptic pulses. Every pulse is counted and logged; when the run has a window and a game controller with
// rumble is plugged in, the controller also gives a short rumble. Headless runs never touch SDL here.
class Haptics : public RuntimeService {
  public:
    explicit Haptics(Runtime& rt);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // The current runtime's haptics.
    static Haptics& Instance();

    void Vibrate(HapticKind kind);
    void HeavyImpact() { Vibrate(HapticKind::HeavyImpact); }

    // A device that can rumble is at hand: a game controller with rumble, in a windowed run.
    bool isSupported();

    // Pulses asked for since the run began, of every kind or of one kind.
    int pulseCount() const { return total_; }
    int pulseCount(HapticKind kind) const;
    // Pulses that reached a controller.
    int rumbleCount() const { return rumbles_; }

  private:
    // Opens the first controller with rumble, if there is one and none is open.
    void FindController();

    Runtime& rt_;
    bool sdl_ = false;
    SDL_GameController* controller_ = nullptr;
    int scannedJoysticks_ = -1;
    std::array<int, static_cast<size_t>(HapticKind::Count)> counts_{};
    int total_ = 0;
    int rumbles_ = 0;
};

}  // namespace engine
