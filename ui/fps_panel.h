#pragma once
#include "core/base_panel.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace stompwalk {

// The frame-rate display: counts frames over a measuring window and writes the last window's rate once a
// second.
class FPSPanel : public BasePanel {
  public:
    engine::Handle<engine::Text> txtFps;
    float fpsMeasuringDelta = 2.0f;
    float timePassed = 0.0f;
    int m_FrameCount = 0;
    float m_FPS = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;
    void Timer();
};

}  // namespace stompwalk
