#pragma once

namespace engine {

// Frame timing. `deltaTime` is the scaled time of the current frame, or the fixed step inside FixedUpdate
// and physics callbacks.
struct Time {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    // The longest frame the game sees; longer frames are cut to it.
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    // Scaled and unscaled seconds since the run started.
    double time = 0.0;
    double unscaledTime = 0.0;
    long frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
