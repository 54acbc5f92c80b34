#pragma once
// Runs the boot scene's start-up processes: one frame after start every
// process without dependencies starts; each later frame starts every process
// whose dependencies have all finished; once none is left unfinished,
// onProcessesComplete is raised.
#include <vector>

#include "core/AppProcess.h"
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class AppProcessController : public platform::Component {
  PLATFORM_COMPONENT(AppProcessController)

 public:
  std::vector<platform::Ref<AppProcess>> appProcesses;
  ActionEvent onProcessesComplete;

  void StartProcesses();
  void StartProcess(AppProcess* appProcess);
  void AbortProcess(AppProcess* appProcess);

 private:
  platform::Routine StartupRoutine();
  platform::Routine ProgressRoutine();
  bool AllFinished() const;
  static bool DependenciesFinished(const AppProcess& appProcess);
};

}  // namespace qv
