#pragma once
// Shows the build description in a label (settings popup, debug panel).
#include "platform/scene/Component.h"
#include "toolkit/BuildInfoRuntime.h"
#include "toolkit/SetTextCore.h"

namespace qv {

class UI_BuildInfo : public platform::Component {
  PLATFORM_COMPONENT(UI_BuildInfo)
 public:
  // Null: the built-in resource is used.
  BuildInfoRuntime* buildInfo = nullptr;
  platform::Ref<SetTextCore> setText;

  void Start() override {
    if (!setText) return;
    setText->ValidateStringFormat();
    BuildInfoRuntime* info = buildInfo ? buildInfo : BuildInfoRuntime::Instance();
    setText->SetTextFormat(info ? info->GetBuildInfoString() : std::string("N/A"));
  }

  template <class V> void Fields(V& v) { v("setText", setText); }
};

}  // namespace qv
