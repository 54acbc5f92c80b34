#pragma once
// Shows the object's name, in a chosen letter case, on a text label: the name
// is re-cased once at start, and the label mirrors the name once or every frame.
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "toolkit/StringCaseUtility.h"

namespace qv {

class NameAsLabel : public platform::Component {
  PLATFORM_COMPONENT(NameAsLabel)
 public:
  enum class UpdateType { Once = 0, Always = 1 };

  platform::Ref<platform::Text> label;  // found on the object or its children when unset
  StringCases useCase = StringCases::Title;
  UpdateType update = UpdateType::Once;

  void Start() override;
  // Mirrors the name into the label, then stops after one pass when update is Once.
  void Update() override;

  // The object's name.
  const std::string& GetText() const;
  // Renames the object to value in useCase, then updates the label.
  void SetText(std::string_view value);
  void UpdateText();
  void SetCase(StringCases textCase);

  template <class V>
  void Fields(V& v) {
    v("label", label);
    v("useCase", useCase);
    v("update", update);
  }
};

// The project's own name plate; behaves exactly as NameAsLabel in title case.
class UseProjectName : public NameAsLabel {
  PLATFORM_COMPONENT(UseProjectName)
 public:
  UseProjectName() { useCase = StringCases::Title; }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::NameAsLabel::UpdateType, {Once, "Once"}, {Always, "Always"});

namespace qv {
}  // namespace qv
