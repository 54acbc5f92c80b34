#pragma once
// The start-up process of the forced-update check; it never ends while a
// newer forced version is required.
#include "core/AppProcess.h"
#include "platform/scene/Ref.h"

namespace qv {

class AppUpdateController;
class RemoteController;

class AppUpdateProcess : public AppProcess {
  PLATFORM_COMPONENT(AppUpdateProcess)

 public:
  platform::Ref<AppUpdateController> appUpdateController;
  void RegisterProcess() override;

 private:
  platform::Routine Run();
};

}  // namespace qv
