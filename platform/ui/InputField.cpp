#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// Bytes of UTF-8 text that start a character.
bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += StartsCharacter(c);
  return n;
}

// One line: control characters (a pasted line feed among them) are left out.
std::string Printable(const std::string& typed) {
  std::string out;
  for (unsigned char c : typed)
    if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
  return out;
}

}  // namespace

void InputField::SetText(const std::string& value) {
  if (value == text_) return;
  SetTextWithoutNotify(value);
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = value;
  Show();
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (!focused_) focusedThisFrame_ = true;
  focused_ = true;
  Show();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  Show();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Start() { Show(); }

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  // The press that focused the field is not one outside it.
  const bool justFocused = focusedThisFrame_;
  focusedThisFrame_ = false;
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape) ||
      (!justFocused && Input::GetMouseButtonDown(0) && !isPointerInside())) {
    DeactivateInputField();
    return;
  }
  std::string edited = text_;
  if (Input::GetKeyDown(KeyCode::Backspace) && !edited.empty()) {
    std::size_t at = edited.size() - 1;
    while (at > 0 && !StartsCharacter(static_cast<unsigned char>(edited[at]))) --at;
    edited.erase(at);
  }
  for (const char* p = Input::inputString().c_str(); *p;) {
    // Whole characters only, up to the limit.
    std::size_t len = 1;
    while (p[len] && !StartsCharacter(static_cast<unsigned char>(p[len]))) ++len;
    const std::string character = Printable(std::string(p, len));
    p += len;
    if (character.empty()) continue;
    if (characterLimit > 0 && CharacterCount(edited) >= static_cast<std::size_t>(characterLimit)) break;
    edited += character;
  }
  SetText(edited);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Show() {
  if (Text* label = textComponent.get()) label->text = focused_ ? text_ + "|" : text_;
}

}  // namespace platform
