#pragma once
// Frees assets that nothing holds when the device runs low on memory, at most
// once every memoryPurgeDelay seconds and never within that delay after a
// scene load. While enabled it listens to the engine's low-memory and
// scene-loaded notifications.
#include <memory>

#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Component.h"
#include "toolkit/ApiTimer.h"

namespace qv {

class LazyUnloader : public platform::Component {
  PLATFORM_COMPONENT(LazyUnloader)
 public:
  LazyUnloader() = default;
  LazyUnloader(const LazyUnloader& o) : Component(o), memoryPurgeDelay(o.memoryPurgeDelay) {}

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
  platform::RoutineHandle purge_;
  std::unique_ptr<ApiTimer> timer_;
  platform::Engine* listeningTo_ = nullptr;
  int lowMemoryToken_ = 0;
  int sceneLoadedToken_ = 0;
};

}  // namespace qv
