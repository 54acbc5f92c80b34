#include "services/startup/FirebaseStartupProcess.h"

#include <chrono>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "services/remote/RemoteController.h"
#include "services/startup/FirebaseCore.h"
#include "toolkit/DevLog.h"

namespace qv {

void FirebaseStartupProcess::RegisterProcess() { process = Run(); }

bool FirebaseStartupProcess::DoneFetchingRemoteSettings() const {
  RemoteController* controller = remoteController.get();
  if (!controller) return true;
  if (!controller->IsFetching() && !controller->IsInitialized()) return false;
  if (controller->HasData()) return true;
  return !controller->IsFetching();
}

platform::Routine FirebaseStartupProcess::Run() {
  FirebaseCore::Initialize();
  RemoteController* controller = remoteController.get();
  if (!controller) {
    DevLog::LogError(this, "[App Processes] The remote-services start-up has no remote controller");
    co_return;
  }
  platform::GameObject* object = controller->gameObject();
  object->transform().SetParent(nullptr);
  if (platform::Engine* engine = platform::Engine::Current()) engine->DontDestroyOnLoad(object);
  controller->Initialize();
  const double limit = controller->timeOut;
  const double started = platform::Time::realtimeSinceStartup();
  while (!DoneFetchingRemoteSettings()) {
    // Frames can be simulated faster than real time; the check gets up to
    // a frame's length of wall-clock time per frame.
    FirebaseCore::WaitForCheckFor(std::chrono::milliseconds(17));
    if (FirebaseCore::CheckFailed()) {
      DevLog::LogWarning(this, "[RemoteSettings] The services did not start; playing on the defaults");
      co_return;
    }
    if (platform::Time::realtimeSinceStartup() - started >= limit) {
      DevLog::LogWarning(this,
                         "[RemoteSettings] No remote values after {0} s; playing on the defaults "
                         "and cached values",
                         limit);
      co_return;
    }
    co_await platform::NextFrame();
  }
}

}  // namespace qv
