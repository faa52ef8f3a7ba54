#pragma once
#include "core/event_info.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace stompwalk {

// Puts the language table's text of `ID` on the text widget of its object whenever the language changes.
// An item made after a switch takes the current text at once, so a panel opened late is not left in the
// template's language. ID 0 leaves the text alone; an ID the table lacks keeps the text shown.
class LanguageItem : public engine::Component {
  public:
    engine::Handle<engine::Text> txt;
    int ID = 0;

    void Awake() override;
    void OnDestroy() override;
    void onUpdateLanguage(const EventInfo& e);

  private:
    void Refresh();
};

// Template helpers: a LanguageItem with `id` on a text, or on the caption ("Text" or "Label") of a button or
// a toggle. Null when there is no text to carry it.
LanguageItem* Localize(engine::Text* text, int id);
LanguageItem* Localize(engine::Button* button, int id);
LanguageItem* Localize(engine::Toggle* toggle, int id);

}  // namespace stompwalk
