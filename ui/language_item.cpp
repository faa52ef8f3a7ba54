/*
 * Keeps a text widget in step with the language table. Awake finds the widget, subscribes to the
 * language event and writes the current text once; later events repeat that write through the same
 * method. The Localize overloads attach such an item, finding the caption child of a button or
 * toggle first, and a null widget, child or text passes down the chain to a null result.
 */
#include "ui/language_item.h"

#include "core/game_event_manager.h"
#include "core/language_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace stompwalk {

void LanguageItem::Awake() {
    txt = gameObject->GetComponent<engine::Text>();
    if (!txt) txt = gameObject->AddComponent<engine::Text>();
    GameEventManager::Instance().AddListener(EventID::UpdateLanguage,
                                             EventDelegateCallBack(this, &LanguageItem::onUpdateLanguage));
    Refresh();
}

void LanguageItem::OnDestroy() {
    // The callback names the same object and method as the one given in Awake, since that pair
    // identifies the subscription to drop.
    GameEventManager::Instance().RemoveListener(EventID::UpdateLanguage,
                                                EventDelegateCallBack(this, &LanguageItem::onUpdateLanguage));
}

void LanguageItem::onUpdateLanguage(const EventInfo&) {
    Refresh();
}

void LanguageItem::Refresh() {
    if (ID == 0 || !txt) return;
    // No manager, or a table without the ID: the text shown stays (stompwalk-check reports missing IDs).
    if (const LanguageManager* manager = LanguageManager::TryInstance())
        if (const std::string* text = manager->Find(ID)) txt->text = *text;
}

LanguageItem* Localize(engine::Text* text, int id) {
    if (!text) return nullptr;
    auto* item = text->gameObject->AddComponent<LanguageItem>();
    item->ID = id;
    return item;
}

namespace {
engine::Text* Caption(engine::Component* widget, const char* child) {
    engine::Transform* t = widget ? widget->transform->Find(child) : nullptr;
    return t ? t->gameObject->GetComponent<engine::Text>() : nullptr;
}
}  // namespace

LanguageItem* Localize(engine::Button* button, int id) {
    return Localize(Caption(button, "Text"), id);
}

LanguageItem* Localize(engine::Toggle* toggle, int id) {
    return Localize(Caption(toggle, "Label"), id);
}

}  // namespace stompwalk
