#include "app/BootScene.h"

#include "app/GameAssembly.h"
#include "core/AppProcessController.h"
#include "core/Core.h"
#include "core/LoadNextSceneAfter.h"
#include "core/SettingsFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/assets/Resources.h"
#include "platform/ui/EventSystem.h"
#include "platform/time/SystemClock.h"
#include "services/StartupSettings.h"
#include "services/consent/CheckForGDPR.h"
#include "services/consent/GDPRController.h"
#include "services/consent/GDPRProcess.h"
#include "services/internet/InternetCheckProcess.h"
#include "services/internet/InternetStatusController.h"
#include "services/remote/BaseRemoteConfigFirebase.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteControllerSettings.h"
#include "services/startup/FirebaseStartupProcess.h"
#include "services/update/AppUpdateController.h"
#include "services/update/AppUpdateProcess.h"

namespace qv::app {

namespace {

// The remote controller with its authored settings and payload defaults; it
// outlives the boot scene.
RemoteController* BuildRemoteController(platform::Scene& scene, platform::Transform* parent) {
  auto* remote = scene.CreateGameObject("RemoteController", parent)->AddComponent<RemoteController>();
  RemoteControllerSettings settings;
  ReadSettingsFile(settings, "settings/RemoteSettings.json");
  remote->timeOut = settings.timeOut;
  remote->requestDataOnStartup = settings.requestDataOnStartup;
  ReadSettingsFile(*remote->assetRemoteData, "remote/RemoteData.json");
  remote->platformFactory = [service = settings.service] {
    return std::unique_ptr<IRemoteSystem>(RemoteConfigFirebase::Create(service));
  };
  return remote;
}

// One process on its own object under the processes' root, started once
// `after` (when given) has finished.
template <class P>
P* AddProcess(platform::Scene& scene, platform::GameObject* root, AppProcessController* controller,
              const char* name, AppProcess* after) {
  auto* process = scene.CreateGameObject(name, &root->transform())->AddComponent<P>();
  if (after) process->AddDependency(after);
  controller->appProcesses.emplace_back(process);
  return process;
}

}  // namespace

// The remote services come first, then consent, the update check and the
// internet check, each after the one before; the main scene loads in the
// background and is shown once every process has finished.
void BuildBootScene(platform::Scene& scene) {
  StartupSettings settings;
  ReadSettingsFile(settings, "settings/StartupSettings.json");

  platform::GameObject* canvasObject = scene.CreateGameObject("BootCanvas");
  canvasObject->AddComponent<platform::Canvas>()->sortingOrder = 100;
  scene.CreateGameObject("EventSystem")->AddComponent<platform::EventSystem>();
  platform::Transform* screenParent = &canvasObject->transform();
  // The splash and loading layer stays over the main scene until it is ready.
  if (platform::GameObject* splash = platform::Resources::LoadTemplate("Screens/Splash"))
    scene.Instantiate(*splash)->SetName("Splash");

  platform::GameObject* root = scene.CreateGameObject("AppProcesses");
  auto* controller = root->AddComponent<AppProcessController>();

  RemoteController* remote = BuildRemoteController(scene, &root->transform());
  auto* firebase = AddProcess<FirebaseStartupProcess>(scene, root, controller,
                                                      "FirebaseStartupProcess", nullptr);
  firebase->remoteController = remote;
  // On an injected clock the start-up limits count the game's frames, as
  // every other wait does, so a seeded session replays exactly.
  firebase->paceToRealTime = !platform::clock::Injected();

  platform::GameObject* consentObject = scene.CreateGameObject("GDPR", &root->transform());
  auto* checker = consentObject->AddComponent<CheckForGDPR>();
  checker->testGDPR = settings.testGDPR;
  auto* consent = consentObject->AddComponent<GDPRController>();
  consent->gdprChecker = checker;
  consent->popUpUI.resourcePath = settings.consentPopup;
  consent->screenParent = screenParent;
  auto* consentProcess = AddProcess<GDPRProcess>(scene, root, controller, "GDPRProcess", firebase);
  consentProcess->gdprController = consent;

  auto* update = scene.CreateGameObject("AppUpdate", &root->transform())
                     ->AddComponent<AppUpdateController>();
  update->appUpdateUI.resourcePath = settings.updatePopup;
  update->screenParent = screenParent;
  update->androidBaseStoreLink = settings.androidBaseStoreLink;
  auto* updateProcess =
      AddProcess<AppUpdateProcess>(scene, root, controller, "AppUpdateProcess", consentProcess);
  updateProcess->appUpdateController = update;

  auto* internet = scene.CreateGameObject("InternetStatus", &root->transform())
                       ->AddComponent<InternetStatusController>();
  internet->requiresInternet = settings.requiresInternet;
  internet->delayBetweenChecks = settings.delayBetweenChecks;
  internet->lazyInternetStatusUI.resourcePath = settings.internetPopup;
  internet->screenParent = screenParent;
  auto* internetProcess = AddProcess<InternetCheckProcess>(scene, root, controller,
                                                           "InternetCheckProcess", updateProcess);
  internetProcess->internetStatusController = internet;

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

}  // namespace qv::app
