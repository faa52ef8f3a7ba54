#pragma once
#include "core/base_panel.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
}

namespace stompwalk {

enum class ProgressSate { Completed = 0, Uncompleted = 1, Cur = 2 };

// One step marker of the main menu's row of five: done, to come, or the level being played. It lives inside
// the main menu and is no registered panel.
class ProgressItem : public BasePanel {
  public:
    engine::Handle<engine::Image> imgCompleted;
    engine::Handle<engine::Image> imgUncompleted;
    engine::Handle<engine::Image> imgCur;
    // The marker's step number in the row, 1 to 5.
    int Index = 1;

    ProgressSate state() const { return progressSate; }
    // Stores the state and shows its look.
    void SetState(ProgressSate value);

    void Awake() override;

  private:
    void getAllComponent();
    void setProgressSate();

    ProgressSate progressSate = ProgressSate::Uncompleted;
};

}  // namespace stompwalk
