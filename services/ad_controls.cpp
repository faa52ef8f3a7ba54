/*
 * Turns the enabling and disabling of scene components into calls on the SDK facade. The facade is
 * looked up at each call and not kept, so a component may outlive it.
 */
#include "services/ad_controls.h"

#include "engine/core/game_object.h"
#include "services/sdk.h"
#include "services/tavrin_interface.h"

namespace stompwalk {

void bannerControl::OnEnable() {
    if (SDK* sdk = SDK::Instance()) sdk->Banner("0");
}

void bannerControl::OnDisable() {
    if (SDK* sdk = SDK::Instance()) sdk->Banner("2");
}

void navdioControl::OnEnable() {
    if (SDK* sdk = SDK::Instance()) sdk->NativeAd("show");
}

void navdioControl::OnDisable() {
    if (SDK* sdk = SDK::Instance()) sdk->NativeAd("hide");
}

void InsterControl::OnEnable() {
    if (SDK* sdk = SDK::Instance()) sdk->Inters();
}

// Both strings are read at this moment, so they must be set before the component is enabled.
void Impression::OnEnable() {
    TavrinInterface::TavrinEvent(sort, TavrinEvent::impression, position);
}

void DontDestroyScript::Start() {
    engine::DontDestroyOnLoad(gameObject);
}

}  // namespace stompwalk
