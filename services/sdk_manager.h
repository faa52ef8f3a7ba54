#pragma once
#include <string>

#include "core/manager_base.h"

namespace stompwalk {

// Keeps the analytics clients' settings with the persistent managers. The game reads none of them.
class SDKManager : public ManagerBase<SDKManager> {
  public:
    static constexpr const char* kTypeName = "SDKManager";

    std::string gameKey;
    std::string secretKey;
    std::string channelKey;

    void Awake() override;
};

}  // namespace stompwalk
