#pragma once
// Text-setter back-ends that write to a label of the UI canvas: SetTextUI to a
// plain label, SetTextRich to a rich-text label (the screens also call it
// SetTextMeshPro). A setter without its label logs once and writes nothing.
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "toolkit/SetTextCore.h"

namespace qv {

class SetTextUI : public SetTextCore {
  PLATFORM_COMPONENT(SetTextUI)
 public:
  platform::Ref<platform::Text> textUI;

  template <class V>
  void Fields(V& v) {
    SetTextCore::Fields(v);
    v("textUI", textUI);
  }

  void SetColor(platform::Color color) override;

 protected:
  void WriteText(const std::string& text) override;

 private:
  bool reportedMissing_ = false;
};

class SetTextRich : public SetTextCore {
  PLATFORM_COMPONENT(SetTextRich)
 public:
  platform::Ref<platform::Text> textMesh;

  template <class V>
  void Fields(V& v) {
    SetTextCore::Fields(v);
    v("textMesh", textMesh);
  }

  // Labels written through this back-end read their rich-text tags.
  void SetColor(platform::Color color) override;

 protected:
  void WriteText(const std::string& text) override;

 private:
  bool reportedMissing_ = false;
};

using SetTextMeshPro = SetTextRich;

}  // namespace qv
