#pragma once
#include <functional>

#include "engine/core/component.h"

namespace stompwalk {

// The publisher's review prompt. This platform cannot open a store review, so Show only logs that and
// closes at once; the close callback runs exactly once per Show.
class ReviewView : public engine::Component {
  public:
    void Show(std::function<void()> closeCallback);
    void OnGoReivew();
    void OnCancel();

  private:
    std::function<void()> closeCallback_;
};

}  // namespace stompwalk
