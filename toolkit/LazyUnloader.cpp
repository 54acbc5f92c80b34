#include "toolkit/LazyUnloader.h"

#include "platform/assets/Resources.h"
#include "platform/time/Time.h"

namespace qv {

void LazyUnloader::OnDisable() {
  if (purge_.IsRunning()) StopCoroutine(purge_);
  purge_ = {};
  timer_.reset();
}

void LazyUnloader::ResetPurgeTimer() {
  lastPurge = platform::Time::timeSinceLevelLoad() + memoryPurgeDelay;
}

void LazyUnloader::OnLowMemory() {
  if (lastPurge < platform::Time::timeSinceLevelLoad()) StartPurging();
}

void LazyUnloader::StartPurging() {
  if (purge_.IsRunning() || !isActiveAndEnabled()) return;
  timer_ = std::make_unique<ApiTimer>("Lazy Cleanup");
  lastPurge = platform::Time::timeSinceLevelLoad() + memoryPurgeDelay;
  purge_ = StartCoroutine(Purge());
}

platform::Routine LazyUnloader::Purge() {
  // The unload finishes at once here; the frame's wait keeps purges apart.
  platform::Resources::UnloadUnusedAssets();
  co_await platform::NextFrame();
  purge_ = {};
  if (timer_) timer_->Dispose();
  timer_.reset();
}

}  // namespace qv
