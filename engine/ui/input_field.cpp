/*
 * Keeps the text of an entry field, its label and its focus. Typing and code both end in Set,
 * which cuts the text to the limit, updates the label and then runs the change handlers.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// In UTF-8 each byte of a character after its first has the form 10xxxxxx.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The byte length of the first `count` code points of `s` (all of it if it has fewer).
size_t BytesOfFirst(const std::string& s, int count) {
    size_t i = 0;
    for (int n = 0; i < s.size(); ++n) {
        if (n == count) return i;
        ++i;
        while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i])))
            ++i;
    }
    return s.size();
}

}  // namespace

void InputField::Set(const std::string& s, bool sendCallback) {
    // Cut before the comparison, so typing at the limit changes nothing and runs no handlers.
    std::string next = characterLimit_ > 0 ? s.substr(0, BytesOfFirst(s, characterLimit_)) : s;
    if (next == text_) return;
    text_ = std::move(next);
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Setting the text again cuts one that is now too long.
    Set(text_, true);
}

void InputField::SetTextComponent(Text* t) {
    textComponent_ = t;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) t->text = text_;
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the handlers run, so one that calls EndEdit again does not run them twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(const std::string& s) {
    if (!CanType() || s.empty()) return;
    SetText(text_ + s);
}

void InputField::Backspace() {
    if (!CanType() || text_.empty()) return;
    // For a two-byte last character, end steps back once to its first byte and both go.
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end])))
        --end;
    SetText(text_.substr(0, end));
}

void InputField::OnEnable() {
    UpdateLabel();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    EndEdit();
}

}  // namespace engine
