/*
 * Runs a polling coroutine that stores the latest reachability and raises one of two events per
 * round. The controller puts its own popup methods on those events, so a failed round makes the
 * popup and a good one destroys it. The start-up process calls Initialize, then checks HasInternet
 * frame by frame until a round succeeds.
 */
#include "services/internet/InternetStatusController.h"

#include "platform/scene/Scene.h"
#include "services/internet/InternetCheckProcess.h"
#include "services/internet/InternetStatusPopupController.h"
#include "toolkit/DevLog.h"

namespace qv {

void InternetStatusController::OnEnable() {
  // Enabling again restarts the poller; the first time, the process starts it.
  if (initializedOnce_) Initialize();
}

void InternetStatusController::Initialize() {
  // Leaves initializedOnce_ false too, so a later OnEnable does not start polling.
  if (!requiresInternet) return;
  initializedOnce_ = true;
  EventExtensions::AddLazyListener(onHasNoInternet, this,
                                   &InternetStatusController::InitializePopup);
  EventExtensions::AddLazyListener(onHasInternet, this, &InternetStatusController::ReleasePopup);
  // Ends a loop from an earlier call, so enabling again leaves one Poll running, not two.
  StopAllCoroutines();
  StartCoroutine(Poll());
}

bool InternetStatusController::CheckPossibility() const {
  const platform::NetworkReachability reach =
      reachability ? reachability() : platform::InternetReachability();
  return reach != platform::NetworkReachability::NotReachable;
}

platform::Routine InternetStatusController::Poll() {
  while (true) {
    // Set before the events, so a listener that asks HasInternet gets this round's answer.
    hasInternet_ = CheckPossibility();
    if (hasInternet_) {
      onHasInternet.Invoke();
    } else {
      onHasNoInternet.Invoke();
    }
    co_await platform::Wait(delayBetweenChecks);
  }
}

void InternetStatusController::InitializePopup() {
  if (internetStatusPopupController) return;  // repeated failures do not stack popups
  InternetStatusPopupController* prefab = lazyInternetStatusUI.GetPrefab(this);
  platform::Scene* scene = gameObject()->scene();
  platform::GameObject* made =
      prefab && scene ? scene->Instantiate(*prefab->gameObject(), screenParent.get()) : nullptr;
  if (!made) {
    DevLog::LogError(this, "[Internet] The no-connection popup \"{0}\" is missing",
                     lazyInternetStatusUI.resourcePath);
    lazyInternetStatusUI.ReleasePrefab(this);
    return;
  }
  internetStatusPopupController = made->GetComponent<InternetStatusPopupController>();
  if (internetStatusPopupController) internetStatusPopupController->Initialize(this);
}

void InternetStatusController::ReleasePopup() {
  // Runs on every good round; with no popup up there is nothing to release.
  InternetStatusPopupController* popup = internetStatusPopupController.get();
  if (!popup) return;
  lazyInternetStatusUI.ReleasePrefab(this);
  if (platform::Scene* scene = popup->gameObject()->scene()) scene->Destroy(popup->gameObject());
  internetStatusPopupController.Reset();
}

void InternetCheckProcess::RegisterProcess() { process = Run(); }

platform::Routine InternetCheckProcess::Run() {
  co_await platform::NextFrame();
  InternetStatusController* controller = internetStatusController.get();
  if (!controller) {
    DevLog::LogError(this, "[App Processes] The internet check has no status controller");
    co_return;
  }
  controller->Initialize();
  // Poll never starts in this case and hasInternet_ stays false, so the wait below would not end.
  if (!controller->requiresInternet) {
    DevLog::Log(this, "Got internet!");
    co_return;
  }
  while (!controller->HasInternet()) co_await platform::NextFrame();
  DevLog::Log(this, "Got internet!");
}

}  // namespace qv
