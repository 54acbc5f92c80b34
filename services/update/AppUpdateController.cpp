#include "services/update/AppUpdateController.h"

#include "core/BaseGameController.h"
#include "platform/device/Application.h"
#include "platform/scene/Scene.h"
#include "services/remote/RemoteController.h"
#include "services/update/AppRemoteConfig.h"
#include "services/update/AppUpdatePopupController.h"
#include "services/update/AppUpdateProcess.h"
#include "toolkit/DevLog.h"

namespace qv {

void AppUpdateController::HandleAppVersionRemoteConfig(AppRemoteConfigSettings* config) {
  if (!config) return;
  if (!config->ReadRemoteSettings(RemoteController::Instance())) {
    DevLog::Log(this, std::string("[Remote Config] Using defaults for ") +
                          RemoteController::AppVersionFieldName);
    return;
  }
  desiredVersion = AppVersion::FromVersionString(config->data.desiredVersion);
  updateCheckRequired = config->data.forceAppUpdate;
}

void AppUpdateController::StartAppUpdateCheck() {
  checkState = AppUpdateCheckState::IN_PROGRESS;
  if (updateCheckRequired) {
    currentVersion = AppVersion::FromVersionString(
        applicationVersion.empty() ? BaseGameController::CurrentVersion() : applicationVersion);
    // A version that cannot be compared is no reason to lock the player out.
    if (!desiredVersion.Comparable() || !currentVersion.Comparable()) {
      DevLog::Log(this, "[Update Checker] Desired app version could not be retrieved.");
      checkState = AppUpdateCheckState::COULD_NOT_COMPARE;
      return;
    }
    if (IsAppBelowDesiredVersion(&currentVersion, &desiredVersion)) {
      checkState = AppUpdateCheckState::REQUIRES_FORCED_UPDATE;
      ShowPopup();
      return;
    }
  }
  checkState = AppUpdateCheckState::NO_UPDATE_REQUIRED;
}

bool AppUpdateController::IsAppBelowDesiredVersion(const AppVersion* current,
                                                    const AppVersion* desired) const {
  if (!current || !desired) {
    DevLog::Log(this, "[Update Checker] An app version was missing.");
    return false;
  }
  if (!current->CanUpgradeTo(desired->Major, desired->Minor, desired->Patch)) return false;
  DevLog::Log(this, "[Update Checker] Can update to a new version");
  return true;
}

std::string AppUpdateController::StoreLink() const {
  return androidBaseStoreLink + platform::Application::identifier();
}

void AppUpdateController::ShowPopup() {
  AppUpdatePopupController* prefab = appUpdateUI.GetPrefab(this);
  platform::Scene* scene = gameObject()->scene();
  platform::GameObject* made =
      prefab && scene ? scene->Instantiate(*prefab->gameObject(), screenParent.get()) : nullptr;
  if (!made) {
    DevLog::LogError(this, "[Update Checker] The update popup \"{0}\" is missing",
                     appUpdateUI.resourcePath);
    return;
  }
  appUpdatePopupController = made->GetComponent<AppUpdatePopupController>();
  if (appUpdatePopupController) appUpdatePopupController->Initialize(this, checkState);
}

void AppUpdatePopupController::Initialize(AppUpdateController* checker,
                                          AppUpdateCheckState /*context*/) {
  appUpdateChecker = checker;
  if (platform::Button* button = goToStoreButton.get())
    button->onClick.AddListener([this] { OpenStore(); });
  if (platform::Text* message = messageText.get()) message->text = UPDATE_REQUIRED_TEXT;
  Show();
}

void AppUpdatePopupController::OpenStore() {
  if (AppUpdateController* checker = appUpdateChecker.get()) OpenAppStore(checker->StoreLink());
}

bool AppUpdatePopupController::OpenAppStore(const std::string& link) {
  return !link.empty() && platform::Application::OpenURL(link);
}

void AppUpdateProcess::RegisterProcess() { process = Run(); }

platform::Routine AppUpdateProcess::Run() {
  co_await platform::NextFrame();
  AppUpdateController* controller = appUpdateController.get();
  if (!controller) {
    DevLog::LogError(this, "[App Processes] The update process has no update controller");
    co_return;
  }
  RemoteController* remote = RemoteController::Instance();
  controller->HandleAppVersionRemoteConfig(remote ? &remote->AppVersionRemoteConfig() : nullptr);
  controller->StartAppUpdateCheck();
  while (!controller->CheckDone()) co_await platform::NextFrame();
}

}  // namespace qv
