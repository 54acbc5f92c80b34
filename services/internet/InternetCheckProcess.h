#pragma once
// The start-up process that waits for a network when one is required.
#include "core/AppProcess.h"
#include "platform/scene/Ref.h"

namespace qv {

class InternetStatusController;

class InternetCheckProcess : public AppProcess {
  PLATFORM_COMPONENT(InternetCheckProcess)

 public:
  platform::Ref<InternetStatusController> internetStatusController;
  void RegisterProcess() override;

 private:
  platform::Routine Run();
};

}  // namespace qv
