#include "core/AppProcess.h"

#include "toolkit/DevLog.h"

namespace qv {

platform::Routine AppProcess::StartProcess() {
  platform::RoutineHandle running;
  if (process.valid()) {
    running = StartCoroutine(std::move(process));
  } else {
    DevLog::LogError(this, "[App Processes] Process {0} has no routine; it counts as done",
                     objectName());
  }
  state = ProcessState::RUNNING;
  DevLog::Log(this, "[App Processes] Process " + objectName() + " was started!");
  if (running) co_await running;
  FinishProcess();
}

void AppProcess::FinishProcess() {
  state = ProcessState::FINISHED;
  DevLog::Log(this, "[App Processes] Process " + objectName() + " was completed!");
}

}  // namespace qv
