#pragma once
// The start-up process that brings up the remote services and finishes when
// the start-up fetch delivered values, failed or ran past its time-out. It
// also finishes when the services' check failed, and in any case after the
// controller's time-out of real time, so start-up never hangs on them.
#include <chrono>
#include <optional>

#include "core/AppProcess.h"
#include "platform/scene/Ref.h"

namespace qv {

class RemoteController;

class FirebaseStartupProcess : public AppProcess {
  PLATFORM_COMPONENT(FirebaseStartupProcess)

 public:
  platform::Ref<RemoteController> remoteController;
  // Keep the limits in wall-clock time when frames are simulated faster
  // than real time (the game's headless runs); scene tests leave it off.
  // On an injected clock an open fetch is paced all the same.
  bool paceToRealTime = false;

  void RegisterProcess() override;
  bool DoneFetchingRemoteSettings() const;

 private:
  platform::Routine Run();
  void PaceWhileOutside(const RemoteController& controller);
  std::optional<std::chrono::steady_clock::time_point> lastPoll_;
};

}  // namespace qv
