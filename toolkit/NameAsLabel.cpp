#include "toolkit/NameAsLabel.h"

#include "platform/scene/GameObject.h"

namespace qv {

void NameAsLabel::Start() { SetText(GetText()); }

void NameAsLabel::Update() {
  UpdateText();
  if (update == UpdateType::Once) SetEnabled(false);
}

const std::string& NameAsLabel::GetText() const { return objectName(); }

void NameAsLabel::SetText(std::string_view value) {
  if (gameObject() != nullptr) {
    gameObject()->SetName(StringCaseUtility::ConvertCase(value, useCase));
  }
  UpdateText();
}

void NameAsLabel::UpdateText() {
  if (gameObject() == nullptr) return;
  if (!label) {
    platform::Text* found = gameObject()->GetComponentInChildren<platform::Text>();
    if (found == nullptr) return;
    label = platform::Ref<platform::Text>(found);
  }
  if (label->text != objectName()) label->text = objectName();
}

void NameAsLabel::SetCase(StringCases textCase) {
  useCase = textCase;
  SetText(StringCaseUtility::ConvertCase(GetText(), useCase));
}

}  // namespace qv
