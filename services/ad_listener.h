#pragma once
#include <string>

#include "engine/core/component.h"

namespace stompwalk {

// What the device bridge reports to: the result of a rewarded video, "1" when it was watched to the end and
// "0" when it was left early.
class ADListener : public engine::Component {
  public:
    virtual void RewardVideo(const std::string& code) = 0;
};

}  // namespace stompwalk
