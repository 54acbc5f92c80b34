#pragma once
// One start-up process of the boot scene: a routine of its own and the
// processes that must have finished before it starts.
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"

namespace qv {

enum class ProcessState { NOT_STARTED = 0, RUNNING = 1, FINISHED = 2 };

class AppProcess : public platform::Component {
 public:
  AppProcess() = default;
  // A copy has no routine of its own until it registers.
  AppProcess(const AppProcess& other)
      : platform::Component(other), state(other.state), dependencies(other.dependencies) {}

  ProcessState State() const { return state; }
  const std::vector<platform::Ref<AppProcess>>& Dependencies() const { return dependencies; }
  void AddDependency(AppProcess* other) { dependencies.emplace_back(other); }

  // The routine that runs the process (the controller runs it): launches the
  // process's own routine on this component, waits for its end, finishes.
  virtual platform::Routine StartProcess();
  virtual void FinishProcess();
  virtual void AbortProcess() {}
  // Sets `process`.
  virtual void RegisterProcess() = 0;

 protected:
  ProcessState state = ProcessState::NOT_STARTED;
  std::vector<platform::Ref<AppProcess>> dependencies;
  platform::Routine process;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::ProcessState, {NOT_STARTED, "NOT_STARTED"}, {RUNNING, "RUNNING"},
                   {FINISHED, "FINISHED"});
