/*
 * Shows or hides scene elements by what the channel allows, and passes button clicks to the SDK
 * facade. openGame and Contanct store themselves in the run at Awake, so Instance() finds them
 * even while inactive.
 */
#include "services/channel_elements.h"

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"
#include "services/sdk.h"

namespace stompwalk {
namespace {

// The registered instances, kept in the run.
struct Registered {
    engine::Handle<openGame> moreGames;
    engine::Handle<Contanct> contact;
};

// Looks without creating: with no current run, or before an Awake has registered anything, the
// result is null.
Registered* Find() {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    return rt ? rt->Find<Registered>() : nullptr;
}

}  // namespace

openGame* openGame::Instance() {
    Registered* r = Find();
    return r ? r->moreGames.get() : nullptr;
}

void openGame::Awake() {
    // A later instance replaces the earlier one.
    runtime().Get<Registered>().moreGames = this;
}

void openGame::OnEnable() {
    // Checked at each enabling, so switching the element on does not bypass the channel's setting.
    if (!SDK::S_openGame()) gameObject->SetActive(false);
}

void openGame::SwitchOpenGame(bool on) {
    gameObject->SetActive(on);
}

void openGame::Click_Game() {
    if (SDK* sdk = SDK::Instance()) sdk->OpenMoreGame();
}

void openProtocol::OpenProtocol() {
    if (SDK* sdk = SDK::Instance()) sdk->OpenProtocol();
}

Contanct* Contanct::Instance() {
    Registered* r = Find();
    return r ? r->contact.get() : nullptr;
}

void Contanct::Awake() {
    runtime().Get<Registered>().contact = this;
}

void Contanct::OnEnable() {
    if (!SDK::S_contact()) gameObject->SetActive(false);
}

void Contanct::SwitchContanct(bool on) {
    gameObject->SetActive(on);
}

void AndroidHide::OnEnable() {
    gameObject->SetActive(false);
}

void AndroidCNHide::OnEnable() {
    gameObject->SetActive(false);
}

}  // namespace stompwalk
