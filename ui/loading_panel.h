#pragma once
#include <memory>
#include <string>

#include "core/base_panel.h"
#include "engine/core/handle.h"
#include "engine/routine/routine.h"

namespace engine {
class Slider;
struct AsyncOperation;
}  // namespace engine

namespace stompwalk {

struct LevelData;

// The first loading panel: loads the current level's scene at start-up behind a bar that eases towards the
// load's progress, and starts the level when the bar is full.
class LoadingPanel : public BasePanel {
  public:
    engine::Handle<engine::Slider> sliderLaoding;
    std::shared_ptr<engine::AsyncOperation> operation;
    float loadingSpeed = 3.0f;
    float targetValue = 0.0f;

    void Awake() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;

  private:
    engine::Routine AsyncLoading(std::string levelName);
    void getAllComponent();
    void init();
};

// The level's record for `CurLevelID`, re-reading the level table first. A CurLevelID with no record is
// replaced by the content's (saved), so the loading panel never waits for nothing. Null only when the table
// holds no level: a content fault, which ends the run.
const LevelData* CurrentLevelOrFirst();
// After a failed load of `levelName` (the load's `error`): falls back to level 1 (unless that was it); the
// scene to load instead, or "" when there is none, which is a content fault naming the scene.
std::string FallbackAfterFailedLoad(const std::string& levelName, const std::string& error = "");

}  // namespace stompwalk
