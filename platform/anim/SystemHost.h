#pragma once
// Keeps one engine system of a kind per engine, created on first use. The
// system lives on a hidden object of the engine's persistent scene, so it dies
// with that engine and a later engine (tests make many) gets a fresh one.
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

class SystemHost : public Component {
  PLATFORM_COMPONENT(SystemHost)
 public:
  SystemHost() = default;
  SystemHost(const SystemHost& other) : Component(other) {}  // a copy hosts nothing
  ~SystemHost() override { Detach(); }

  void Attach(Engine& engine, std::unique_ptr<EngineSystem> system) {
    engine_ = &engine;
    system_ = std::move(system);
    engine.AddSystem(system_.get());
  }
  EngineSystem* system() const { return system_.get(); }
  void OnDestroy() override { Detach(); }

  // The system of type S for this engine, made on first call.
  template <class S>
  static S& For(Engine& engine, const std::string& objectName) {
    // Game code asks on every sound; remember the last answer.
    static Engine* lastEngine = nullptr;
    static Ref<SystemHost> lastHost;
    if (lastEngine == &engine)
      if (SystemHost* h = lastHost.get())
        if (auto* s = dynamic_cast<S*>(h->system())) return *s;
    SystemHost* host = Lookup<S>(engine, objectName);
    lastEngine = &engine;
    lastHost = host;
    return *static_cast<S*>(host->system());
  }

 private:
  template <class S>
  static SystemHost* Lookup(Engine& engine, const std::string& objectName) {
    GameObject* holder = nullptr;
    for (GameObject* go : engine.persistentScene().AllObjects())
      if (go->name() == objectName && !go->isDestroying()) holder = go;
    if (holder)
      for (SystemHost* host : holder->GetComponents<SystemHost>())
        if (dynamic_cast<S*>(host->system())) return host;
    if (!holder) holder = engine.persistentScene().CreateGameObject(objectName);
    auto* host = holder->AddComponent<SystemHost>();
    host->Attach(engine, std::make_unique<S>());
    return host;
  }

  void Detach() {
    if (engine_ && system_) engine_->RemoveSystem(system_.get());
    engine_ = nullptr;
  }
  Engine* engine_ = nullptr;
  std::unique_ptr<EngineSystem> system_;
};

}  // namespace platform
