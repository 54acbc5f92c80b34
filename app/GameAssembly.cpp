#include "app/GameAssembly.h"

#include "platform/scene/Engine.h"

namespace qv::app {

void RegisterScenes(platform::Engine& engine) {
  // The boot scene hands over to the main scene once its start-up work is done.
  engine.RegisterScene(kBootScene, [&engine](platform::Scene& scene) {
    scene.CreateGameObject("AppProcesses");
    engine.LoadScene(kMainScene);
  });
  engine.RegisterScene(kMainScene, [](platform::Scene& scene) {
    scene.CreateGameObject("GameController");
  });
}

}  // namespace qv::app
