/*
 * A full queue gives up its oldest popup before the new one goes in, so the latest hits survive.
 */
#include "core/score_popups.h"

#include "engine/core/runtime.h"

namespace stompwalk {

ScorePopups& ScorePopups::Instance() {
    return engine::Runtime::Current().Get<ScorePopups>();
}

void ScorePopups::Add(engine::Vector3 at, int amount) {
    if (waiting_.size() >= kMaxWaiting) waiting_.erase(waiting_.begin());
    waiting_.push_back({at, amount});
}

}  // namespace stompwalk
