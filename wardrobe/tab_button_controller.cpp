/*
 * Ties a wardrobe tab's toggle to its page: a change of the toggle reports an event and sets the
 * page active or inactive.
 */
#include "wardrobe/tab_button_controller.h"

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "services/tavrin_interface.h"
#include "wardrobe/tab_panel.h"

namespace stompwalk {

void TabButtonController::Awake() {
    toggle = gameObject->GetComponent<engine::Toggle>();
    if (toggle) toggle->onValueChanged.AddListener([this](bool on) { onValueChanged(on); });
}

void TabButtonController::onValueChanged(bool on) {
    TavrinInterface::TavrinEvent("Ad", "impression", "diamond");
    // The member TabPanel hides the class of that name here, hence the qualified type.
    if (stompwalk::TabPanel* page = TabPanel.get()) page->gameObject->SetActive(on);
}

}  // namespace stompwalk
