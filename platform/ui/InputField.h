#pragma once
// A one-line text field: a click focuses it, typed text (Input::inputString)
// goes in at the end, Backspace takes the last character away, and Return,
// Escape or a press outside the field ends the edit with onEndEdit. The
// label shows the text, with a caret while focused.
#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
  PLATFORM_COMPONENT(InputField)
 public:
  Ref<Text> textComponent;
  int characterLimit = 0;  // 0: no limit, else characters (not bytes)
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
    v("textComponent", textComponent);
    v("text", text_);
    v("characterLimit", characterLimit);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
  }

  const std::string& text() const { return text_; }
  // Raises onValueChanged when the text changes.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends an edit in progress, raising onEndEdit with the text.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Show();

  std::string text_;
  bool focused_ = false;
  bool focusedThisFrame_ = false;
};

}  // namespace platform
