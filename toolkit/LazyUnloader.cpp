#include "toolkit/LazyUnloader.h"

#include "platform/assets/Resources.h"
#include "platform/time/Time.h"

namespace qv {

void LazyUnloader::OnEnable() {
  ResetPurgeTimer();  // being enabled comes with the scene this component is in
  platform::Engine* engine = platform::Engine::Current();
  if (!engine || listeningTo_) return;
  listeningTo_ = engine;
  // Guarded by the component's handle: the notification outlives no one but may fire late.
  platform::Ref<LazyUnloader> self(this);
  lowMemoryToken_ = engine->lowMemory.Add([self] {
    if (self) self->OnLowMemory();
  });
  sceneLoadedToken_ = engine->sceneLoaded.Add([self](const std::string&) {
    if (self) self->OnSceneLoaded();
  });
}

void LazyUnloader::OnDisable() {
  if (listeningTo_ && listeningTo_ == platform::Engine::Current()) {
    listeningTo_->lowMemory.Remove(lowMemoryToken_);
    listeningTo_->sceneLoaded.Remove(sceneLoadedToken_);
  }
  listeningTo_ = nullptr;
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
