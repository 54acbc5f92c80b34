#include "services/startup/FirebaseStartupProcess.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/SystemClock.h"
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

// Headless frames are simulated faster than real time. While the services'
// check or the start-up fetch is out of the game's hands, each frame lasts at
// least its own length of wall-clock time, so the outside work gets the real
// time the limits promise it.
void FirebaseStartupProcess::PaceWhileOutside(const RemoteController& controller) {
  // On an injected clock the local dependency check is waited for, so it
  // ends on the same frame in every session with the same seed.
  const bool injected = platform::clock::Injected();
  if (injected && FirebaseCore::Checking()) {
    FirebaseCore::WaitForCheckFor(std::chrono::seconds(10));
    return;
  }
  // A fetch is the network's, which runs on real time whatever the clock:
  // without pacing the limit would pass in a fraction of a second of fast frames.
  if (!paceToRealTime && !injected) return;
  const auto frame = std::chrono::microseconds(
      static_cast<long long>(std::max(platform::Time::unscaledDeltaTime(), 0.0f) * 1e6));
  if (FirebaseCore::Checking()) {
    FirebaseCore::WaitForCheckFor(std::chrono::duration_cast<std::chrono::milliseconds>(frame) +
                                  std::chrono::milliseconds(1));
  } else if (controller.IsFetching()) {
    const auto now = std::chrono::steady_clock::now();
    if (lastPoll_ && now < *lastPoll_ + frame) std::this_thread::sleep_until(*lastPoll_ + frame);
  }
  lastPoll_ = std::chrono::steady_clock::now();
}

platform::Routine FirebaseStartupProcess::Run() {
  RemoteController* controller = remoteController.get();
  if (!controller) {
    FirebaseCore::Initialize();
    DevLog::LogError(this, "[App Processes] The remote-services start-up has no remote controller");
    co_return;
  }
  platform::GameObject* object = controller->gameObject();
  object->transform().SetParent(nullptr);
  if (platform::Engine* engine = platform::Engine::Current()) engine->DontDestroyOnLoad(object);
  // The controller takes its first look at the services before their check
  // starts. Started after the check, its look raced the worker thread, and a
  // seeded session began a frame earlier or later from one start to the next;
  // on an injected clock the loop below waits the check out in this frame, so
  // the services come up on the next one every time.
  controller->Initialize();
  FirebaseCore::Initialize();
  const double limit = controller->timeOut;
  const double started = platform::Time::realtimeSinceStartup();
  while (!DoneFetchingRemoteSettings()) {
    PaceWhileOutside(*controller);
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
