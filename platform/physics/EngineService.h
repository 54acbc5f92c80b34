#pragma once
// Per-engine services (the physics world, the navigation world) created on
// first use. Each is held by a hidden object in the engine's persistent scene,
// so it lives exactly as long as the engine's scenes and is told to let go of
// the engine when that object is torn down.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

class EngineServiceHost : public Component {
  PLATFORM_COMPONENT(EngineServiceHost)
 public:
  std::vector<std::function<void()>> onTeardown;
  void OnDestroy() override;
  static EngineServiceHost& For(Engine& engine);
};

// T needs a constructor taking Engine* and a Detach() method.
template <class T>
std::shared_ptr<T> GetEngineService(Engine* engine) {
  static std::unordered_map<Engine*, std::shared_ptr<T>> registry;
  if (!engine) return nullptr;
  auto it = registry.find(engine);
  if (it != registry.end()) return it->second;
  auto service = std::make_shared<T>(engine);
  registry[engine] = service;
  EngineServiceHost::For(*engine).onTeardown.push_back([engine] {
    auto found = registry.find(engine);
    if (found == registry.end()) return;
    std::shared_ptr<T> s = found->second;
    registry.erase(found);
    s->Detach();
  });
  return service;
}

}  // namespace platform
