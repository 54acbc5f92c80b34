#pragma once
// Carries the engine's frame, pause and quit notifications to the core
// asset, which lives outside every scene. It survives scene changes.
#include <functional>

#include "platform/scene/Component.h"

namespace qv {

class CoreEventsProxy : public platform::Component {
  PLATFORM_COMPONENT(CoreEventsProxy)

 public:
  std::function<void(bool)> ApplicationPause;
  std::function<void()> ApplicationUpdate;
  // The engine has no quitting notification outside components, so quit
  // travels through the proxy too.
  std::function<void()> ApplicationQuit;

  void Awake() override;
  void Update() override {
    if (ApplicationUpdate) ApplicationUpdate();
  }
  void OnApplicationPause(bool paused) override {
    if (ApplicationPause) ApplicationPause(paused);
  }
  void OnApplicationQuit() override {
    if (ApplicationQuit) ApplicationQuit();
  }
};

}  // namespace qv
