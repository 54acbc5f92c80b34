#include "app/GameAssembly.h"

#include "core/AppProcessController.h"
#include "core/ArtSettings.h"
#include "core/Core.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/LoadNextSceneAfter.h"
#include "core/PlayerPrefsController.h"
#include "core/SaveStoreSettings.h"
#include "core/SettingsFile.h"
#include "platform/scene/Engine.h"

namespace qv::app {

namespace {

// The boot scene: the process controller and its processes. Later issues
// add their processes here (remote services, consent, update and internet
// checks) with their dependencies.
void BuildBootScene(platform::Scene& scene) {
  platform::GameObject* root = scene.CreateGameObject("AppProcesses");
  auto* controller = root->AddComponent<AppProcessController>();

  platform::GameObject* loaderObject =
      scene.CreateGameObject("SceneLoadProcess", &root->transform());
  auto* loader = loaderObject->AddComponent<LoadNextSceneAfter>();
  loader->sceneName = kMainScene;
  loader->appProcessController = controller;
  auto* sceneLoad = loaderObject->AddComponent<SceneLoadProcess>();
  sceneLoad->sceneLoader = loader;
  controller->appProcesses.emplace_back(sceneLoad);

  // The core asset comes to life once the first scene has loaded.
  Core::CheckInstance();
}

// The main scene: the hub with its stores and settings roots. Each later
// issue adds its controllers here and fills their hub slots.
void BuildMainScene(platform::Scene& scene) {
  platform::GameObject* hubObject = scene.CreateGameObject("GameController");

  platform::GameObject* storage = scene.CreateGameObject("Storage", &hubObject->transform());
  auto* preferences = storage->AddComponent<PlayerPrefsController>();
  auto* saveGame = storage->AddComponent<CustomSaveHandler>();
  SaveStoreSettings storeSettings;
  ReadSettingsFile(storeSettings, "settings/SaveStoreSettings.json");
  saveGame->Configure(storeSettings);

  platform::GameObject* settings = scene.CreateGameObject("Settings", &hubObject->transform());
  auto* gameSettings = settings->AddComponent<GameSettings>();
  ReadSettingsFile(*gameSettings, "settings/GameSettings.json");
  auto* artSettings = settings->AddComponent<ArtSettings>();
  ReadSettingsFile(*artSettings, "settings/ArtSettings.json");

  auto* hub = hubObject->AddComponent<GameController>();
  hub->preferences = preferences;
  hub->saveGame = saveGame;
  hub->gameSettings = gameSettings;
  hub->artSettings = artSettings;
}

}  // namespace

void RegisterScenes(platform::Engine& engine) {
  engine.RegisterScene(kBootScene, BuildBootScene);
  engine.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace qv::app
