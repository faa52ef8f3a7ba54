/*
 * Keeps the manager's game object alive across scene changes.
 */
#include "services/sdk_manager.h"

namespace stompwalk {

void SDKManager::Awake() {
    engine::DontDestroyOnLoad(gameObject);
}

}  // namespace stompwalk
