#include "platform/physics/EngineService.h"

namespace platform {

void EngineServiceHost::OnDestroy() {
  auto calls = std::move(onTeardown);
  onTeardown.clear();
  for (auto& f : calls) f();
}

EngineServiceHost& EngineServiceHost::For(Engine& engine) {
  Scene& s = engine.persistentScene();
  for (GameObject* go : s.roots())
    if (go->name() == "[EngineServices]")
      if (auto* h = go->GetComponent<EngineServiceHost>()) return *h;
  GameObject* go = s.CreateGameObject("[EngineServices]");
  return *go->AddComponent<EngineServiceHost>();
}

}  // namespace platform
