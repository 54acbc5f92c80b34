#include "core/AppProcessController.h"

#include "toolkit/DevLog.h"

namespace qv {

void AppProcessController::StartProcesses() {
  if (appProcesses.empty()) {
    // Nothing to wait for, so nothing may hold the next scene back.
    DevLog::Log(this, "[App Processes] No processes to run!");
    onProcessesComplete.Invoke();
    return;
  }
  for (const auto& p : appProcesses)
    if (AppProcess* appProcess = p.get()) appProcess->RegisterProcess();
  StartCoroutine(StartupRoutine());
}

void AppProcessController::StartProcess(AppProcess* appProcess) {
  if (appProcess) StartCoroutine(appProcess->StartProcess());
}

void AppProcessController::AbortProcess(AppProcess* appProcess) {
  if (appProcess) appProcess->AbortProcess();
}

bool AppProcessController::DependenciesFinished(const AppProcess& appProcess) {
  for (const auto& dependency : appProcess.Dependencies())
    if (!dependency || dependency->State() != ProcessState::FINISHED) return false;
  return true;
}

bool AppProcessController::AllFinished() const {
  for (const auto& p : appProcesses)
    if (p && p->State() != ProcessState::FINISHED) return false;
  return true;
}

platform::Routine AppProcessController::StartupRoutine() {
  co_await platform::NextFrame();
  for (const auto& p : appProcesses)
    if (AppProcess* appProcess = p.get(); appProcess && appProcess->Dependencies().empty())
      StartProcess(appProcess);
  co_await ProgressRoutine();
  onProcessesComplete.Invoke();
}

platform::Routine AppProcessController::ProgressRoutine() {
  for (bool firstPass = true;; firstPass = false) {
    if (!firstPass) {
      for (const auto& p : appProcesses) {
        AppProcess* appProcess = p.get();
        if (appProcess && appProcess->State() == ProcessState::NOT_STARTED &&
            !appProcess->Dependencies().empty() && DependenciesFinished(*appProcess))
          StartProcess(appProcess);
      }
    }
    if (AllFinished()) {
      DevLog::Log(this, "[App Processes] All processes finished!");
      co_return;
    }
    co_await platform::NextFrame();
  }
}

}  // namespace qv
