#pragma once
#include <string>

#include "engine/core/component.h"

namespace stompwalk {

// Small scene components that tie ads to the panels that carry them. With no facade running they do nothing.

// The banner shows while this is enabled.
class bannerControl : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

// The large native ad shows while this is enabled.
class navdioControl : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

// An interstitial each time this is enabled.
class InsterControl : public engine::Component {
  public:
    void OnEnable() override;
};

// An analytics impression each time this is enabled.
class Impression : public engine::Component {
  public:
    std::string sort;
    std::string position;

    void OnEnable() override;
};

// Keeps its object across scene loads from its first frame on.
class DontDestroyScript : public engine::Component {
  public:
    void Start() override;
};

}  // namespace stompwalk
