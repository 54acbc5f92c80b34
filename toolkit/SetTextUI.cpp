#include "toolkit/SetTextUI.h"

#include "toolkit/DevLog.h"

namespace qv {

namespace {
platform::Text* LabelOf(platform::Ref<platform::Text>& label, const platform::Component& owner,
                        bool& reported) {
  if (platform::Text* t = label.get()) return t;
  if (!reported)
    DevLog::LogWarning(&owner,
                       "Text setter on '" + owner.objectName() + "' has no label to write to");
  reported = true;
  return nullptr;
}
}  // namespace

void SetTextUI::WriteText(const std::string& text) {
  if (platform::Text* t = LabelOf(textUI, *this, reportedMissing_)) t->text = text;
}

void SetTextUI::SetColor(platform::Color color) {
  if (platform::Text* t = LabelOf(textUI, *this, reportedMissing_)) t->color = color;
}

void SetTextRich::WriteText(const std::string& text) {
  if (platform::Text* t = LabelOf(textMesh, *this, reportedMissing_)) {
    t->richText = true;
    t->text = text;
  }
}

void SetTextRich::SetColor(platform::Color color) {
  if (platform::Text* t = LabelOf(textMesh, *this, reportedMissing_)) t->color = color;
}

}  // namespace qv
