/*
 * Switches between the three pictures of a step marker so that the one matching its state is
 * shown.
 */
#include "ui/progress_item.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace {

void Show(const engine::Handle<engine::Image>& image, bool on) {
    if (image) image->gameObject->SetActive(on);
}

}  // namespace

void ProgressItem::Awake() {
    getAllComponent();
}

void ProgressItem::getAllComponent() {
    imgCompleted = gameObject->GetComponentAt<engine::Image>("imgCompleted");
    imgUncompleted = gameObject->GetComponentAt<engine::Image>("imgUncompleted");
    imgCur = gameObject->GetComponentAt<engine::Image>("imgCur");
}

// Awake must have filled the image handles first: an earlier call stores the state but changes no
// picture.
void ProgressItem::SetState(ProgressSate value) {
    progressSate = value;
    setProgressSate();
}

void ProgressItem::setProgressSate() {
    switch (progressSate) {
        case ProgressSate::Completed:
        case ProgressSate::Uncompleted:
        case ProgressSate::Cur:
            // Each picture is set on or off explicitly, so the look does not depend on the state
            // before; Cur, for example, hides both others.
            Show(imgCompleted, progressSate == ProgressSate::Completed);
            Show(imgUncompleted, progressSate == ProgressSate::Uncompleted);
            Show(imgCur, progressSate == ProgressSate::Cur);
            break;
    }
}

}  // namespace stompwalk
