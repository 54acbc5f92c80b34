#pragma once
// Frees assets that nothing holds when the device runs low on memory, at most
// once every memoryPurgeDelay seconds and never within that delay after a
// scene load. While enabled it listens to the engine's low-memory and
// scene-loaded notifications.
#include <memory>

#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "toolkit/ApiTimer.h"

namespace qv {

// What an enabled unloader holds; a copy starts without it and listens once enabled.
struct LazyUnloaderRun {
  std::unique_ptr<ApiTimer> timer_;
  platform::Engine* listeningTo_ = nullptr;
  int lowMemoryToken_ = 0;
  int sceneLoadedToken_ = 0;
  platform::RoutineHandle purge_;
};

class LazyUnloader : public platform::Component, private platform::FreshBase<LazyUnloaderRun> {
  PLATFORM_COMPONENT(LazyUnloader)
 public:
  float memoryPurgeDelay = 5;
  float lastPurge = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnSceneLoaded() { ResetPurgeTimer(); }
  void ResetPurgeTimer();
  void OnLowMemory();
  void StartPurging();
  bool purging() const { return purge_.IsRunning(); }

  template <class V>
  void Fields(V& v) {
    v("memoryPurgeDelay", memoryPurgeDelay);
  }

 private:
  platform::Routine Purge();
};

}  // namespace qv
