/*
 * Bundles an ad request's arguments into one ADData, without sending it or calling the callback.
 */
#include "services/a_reward.h"

#include <utility>

namespace stompwalk {

ADData AReward::ADStructure(std::function<void(bool, int)> S, ADtype T, int V) {
    return ADData{.adtype = T, .SuccesscCallback = std::move(S), .OperValue = V};
}

}  // namespace stompwalk
