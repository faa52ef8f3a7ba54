#pragma once
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class Text;

// A one-line text entry. Its text shows in `textComponent`, and `placeholder` shows while the text is
// empty. Clicking the field focuses it; pressing another widget, or EndEdit, ends the edit and runs the
// end-of-edit handlers. The change handlers run whenever the text changes, however it changed.
//
// Typing goes through AppendText and Backspace, which act only while the field is focused and
// interactable; SetText works from code at any time.
class InputField : public Selectable {
  public:
    UIEvent<const std::string&> onValueChanged{"onValueChanged", this};
    UIEvent<const std::string&> onEndEdit{"onEndEdit", this};

    const std::string& text() const { return text_; }
    void SetText(const std::string& s) { Set(s, true); }
    void SetTextWithoutNotify(const std::string& s) { Set(s, false); }

    // Characters (UTF-8 code points) at most; 0 for no limit. Longer texts are cut.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Unfocuses and runs the end-of-edit handlers with the text; nothing when not focused.
    void EndEdit();

    // Typing: adds UTF-8 text at the end, or removes the last character.
    void AppendText(const std::string& s);
    void Backspace();

    void OnPointerClick() override { ActivateInputField(); }
    void OnDeselect() override { EndEdit(); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Set(const std::string& s, bool sendCallback);
    void UpdateLabel();
    bool CanType() const { return focused_ && IsInteractable(); }

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
};

}  // namespace engine
