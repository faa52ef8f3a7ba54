/*
 * Opens and closes the wardrobe and tells the banner and the event bus about it. Entering shows
 * the panel and raises UpdateSkinBag so that listeners can refresh; leaving hides it. The
 * UpdateBtnClose listener added in Awake stays until OnDestroy, not just until the panel is
 * hidden, and the bool it receives decides whether the close button takes clicks.
 */
#include "wardrobe/skin_bag_panel.h"

#include "core/game_event_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "services/sdk.h"
#include "services/tavrin_interface.h"

namespace stompwalk {

namespace {
// Without an SDK instance the banner request is dropped.
void Banner(const char* code) {
    if (SDK* sdk = SDK::Instance()) sdk->Banner(code);
}
}  // namespace

void SkinBagPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void SkinBagPanel::getAllComponent() {
    btnClose = gameObject->GetComponentAt<engine::Button>("btnClose");
}

void SkinBagPanel::addListener() {
    if (btnClose) btnClose->onClick.AddListener([this] { btnClose_OnClick(); });
    GameEventManager::Instance().AddListener(EventID::UpdateBtnClose,
                                             EventDelegateCallBack(this, &SkinBagPanel::onUpdateBtnClose));
}

void SkinBagPanel::removeListener() {
    if (btnClose) btnClose->onClick.RemoveAllListeners();
    // Has to name the same object and method as addListener did, since that pair identifies the
    // listener; one left behind would point to a destroyed panel.
    GameEventManager::Instance().RemoveListener(EventID::UpdateBtnClose,
                                                EventDelegateCallBack(this, &SkinBagPanel::onUpdateBtnClose));
}

void SkinBagPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
}

void SkinBagPanel::Start() {
    Banner("2");
}

void SkinBagPanel::OnDestroy() {
    removeListener();
}

void SkinBagPanel::OnEnter() {
    Banner("2");
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    GameEventManager::Instance().Invoke(EventID::UpdateSkinBag);
    TavrinInterface::TavrinEvent("Behavior", "click", "SHOP");
}

void SkinBagPanel::OnPause() {
    BasePanel::OnPause();
}

void SkinBagPanel::OnResume() {
    BasePanel::OnResume();
}

void SkinBagPanel::OnExit() {
    BasePanel::OnExit();
    Banner("0");
    gameObject->SetActive(false);
}

void SkinBagPanel::btnClose_OnClick() {
    UIManager& panels = UIManager::Instance();
    panels.HidePanel(UIPanelType::SkinBag);
    panels.ShowPanel(UIPanelType::Main, 105);
}

void SkinBagPanel::onUpdateBtnClose(const EventInfo& e) {
    // The event has to carry a bool: true unlocks the button, false locks it.
    if (btnClose) btnClose->interactable = e.As<bool>();
}

}  // namespace stompwalk
