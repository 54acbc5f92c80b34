#pragma once
// Frees assets that nothing holds when the device runs low on memory, at most
// once every memoryPurgeDelay seconds and never within that delay after a
// scene load. The platform forwards its low-memory notification to
// OnLowMemory; a scene load is seen when the component is enabled.
#include <memory>

#include "platform/routine/Routine.h"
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

  void OnEnable() override { OnSceneLoaded(); }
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
};

}  // namespace qv
