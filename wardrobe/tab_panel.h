#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// The base of the wardrobe's pages: a page refreshes itself every time its tab shows it.
class TabPanel : public engine::Component {
  public:
    virtual void Init() {}

    void OnEnable() override { Init(); }
};

}  // namespace stompwalk
