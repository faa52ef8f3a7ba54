#pragma once
#include <memory>
#include <string>

#include "core/base_panel.h"
#include "engine/core/handle.h"
#include "engine/routine/routine.h"

namespace engine {
class Image;
struct AsyncOperation;
}  // namespace engine

namespace stompwalk {

// The level loading panel: fades its cover in, announces PlayerInit, loads the level's scene behind it,
// announces the level start once, and fades out.
class LoadingPanel1 : public BasePanel {
  public:
    engine::Handle<engine::Image> ImageBg;
    std::shared_ptr<engine::AsyncOperation> operation;

    void Awake() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;

  private:
    engine::Routine AsyncLoading(std::string levelName);
    void getAllComponent();
    void init();
};

}  // namespace stompwalk
