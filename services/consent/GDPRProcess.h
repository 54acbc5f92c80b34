#pragma once
// The start-up process that waits until consent is on record.
#include "core/AppProcess.h"
#include "platform/scene/Ref.h"

namespace qv {

class GDPRController;

class GDPRProcess : public AppProcess {
  PLATFORM_COMPONENT(GDPRProcess)

 public:
  platform::Ref<GDPRController> gdprController;
  void RegisterProcess() override;

 private:
  platform::Routine Run();
};

}  // namespace qv
