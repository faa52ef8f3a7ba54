#pragma once

namespace engine {
class Runtime;
class Transform;
}  // namespace engine

namespace stompwalk {

// Registers the ad services with a run: the templates ("Tavrin/TavrinManager" with the facade, its canvas,
// the toast and the debug placeholders; "UI/Tips"; "Tavrin/RewardVideo"; "Tavrin/Popup";
// "Managers/SDKManager") and the ad service bootstrap, which before the first scene creates the persistent
// "TavrinManager" and asks for 60 frames per second. Call before the runtime's Boot(); a second call does
// nothing.
void RegisterServices(engine::Runtime& rt);

// The publisher's canvas "TavrinCanvas", in front of the game's: the facade's own, else any, else a new
// persistent one.
engine::Transform* PublisherCanvas();

}  // namespace stompwalk
