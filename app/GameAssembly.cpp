#include "app/GameAssembly.h"

#include "app/BootScene.h"

#include "core/ArtSettings.h"
#include "core/Core.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/PlayerPrefsController.h"
#include "core/SaveStoreSettings.h"
#include "core/SettingsFile.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Engine.h"
#include "run/ProgressController.h"
#include "run/RandomRunGenerator.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteSettingsHandler.h"
#include "services/startup/FirebaseCore.h"

namespace qv::app {

namespace {

// World progress, the progress record and the run controller with its
// floor-list builder, in their hub slots; the hub saves their records.
void BuildRunControllers(platform::Scene& scene, GameController& hub,
                         RemoteSettingsHandler& remoteHandler) {
  platform::Transform* hubNode = &hub.gameObject()->transform();
  auto* world = scene.CreateGameObject("WorldController", hubNode)->AddComponent<WorldController>();
  world->worldCollection.Reset(
      platform::Resources::Load<WorldCollection>(WorldCollection::kResourcePath));
  hub.worldController.Set(world);
  hub.callSaveData.emplace_back(world);
  remoteHandler.SetHandler(
      RemoteController::WorldFieldName,
      [collection = world->worldCollection](RemoteData& data, RemoteController* remote) {
        if (collection) collection->HandleWorldSettingRemoteConfig(&data.worldRemoteConfig, remote);
      });
  remoteHandler.SetHandler(RemoteController::ShortRunFieldName,
                           [settings = hub.gameSettings](RemoteData& data, RemoteController* remote) {
                             if (!settings) return;
                             data.shortRunRemoteConfig.SeedFrom(settings->shortRunSettings);
                             settings->shortRunSettings.HandleShortRunRemoteConfig(
                                 &data.shortRunRemoteConfig, remote);
                           });

  auto* progress =
      scene.CreateGameObject("ProgressController", hubNode)->AddComponent<ProgressController>();
  hub.progressController.Set(progress);
  hub.callSaveData.emplace_back(progress);

  platform::GameObject* runObject = scene.CreateGameObject("RunController", hubNode);
  auto* run = runObject->AddComponent<RunController>();
  run->randomRunGenerator.Reset(
      scene.CreateGameObject("RandomRunGenerator", &runObject->transform())
          ->AddComponent<RandomRunGenerator>());
  hub.runController.Set(run);
  hub.callSaveData.emplace_back(run);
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
  // The hub starts the remote services too (a failed check is tried again).
  FirebaseCore::Initialize();
  if (RemoteController* remote = RemoteController::Instance()) remote->AssignSelf(hub);
  auto* remoteHandler = hubObject->AddComponent<RemoteSettingsHandler>();
  if (RemoteController* remote = RemoteController::Instance())
    remoteHandler->remoteData = remote->assetRemoteData;
  remoteHandler->SetHandler(RemoteController::FTUEFieldName,
                            [gameSettings = platform::Ref<GameSettings>(gameSettings)](
                                RemoteData& data, RemoteController* remote) {
                              HandleFTUEUpgradesRemoteConfig(gameSettings.get(),
                                                             &data.ftueRemoteConfig, remote);
                            });
  hub->remoteSettingsHandler.Set(remoteHandler);
  hub->preferences = preferences;
  hub->saveGame = saveGame;
  hub->gameSettings = gameSettings;
  hub->artSettings = artSettings;

  BuildRunControllers(scene, *hub, *remoteHandler);
}

}  // namespace

void RegisterScenes(platform::Engine& engine) {
  engine.RegisterScene(kBootScene, BuildBootScene);
  engine.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace qv::app
