/*
 * Averages the frame rate over windows of a little more than fpsMeasuringDelta seconds in Update,
 * while a repeating timer started in Start writes the latest average to the label.
 */
#include "ui/fps_panel.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/routine/routines.h"
#include "engine/ui/text.h"

namespace stompwalk {

void FPSPanel::Awake() {
    txtFps = gameObject->GetComponentAt<engine::Text>("txtFPS");
}

void FPSPanel::Start() {
    timePassed = 0.0f;
    engine::InvokeRepeating(
        this, [this] { Timer(); }, 1.0f, 1.0f);
}

void FPSPanel::Update() {
    ++m_FrameCount;
    timePassed += runtime().time.deltaTime;
    // The first frame past the window closes it: 121 frames in 2.01 s give 60.2, which Timer
    // rounds up to 61.
    if (timePassed > fpsMeasuringDelta) {
        m_FPS = static_cast<float>(m_FrameCount) / timePassed;
        timePassed = 0.0f;
        m_FrameCount = 0;
    }
}

void FPSPanel::Timer() {
    if (txtFps) txtFps->text = "FPS:" + std::to_string(static_cast<int>(std::ceil(m_FPS)));
}

void FPSPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
}

void FPSPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

}  // namespace stompwalk
