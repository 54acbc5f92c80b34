#pragma once
// The forced-update check of the boot scene: compares the application's
// version with the desired one of "app_config" and, only when a real, newer
// version is forced, shows a popup that cannot be closed; its one button
// opens the application's store page.
#include <string>

#include "core/LazyPrefab.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/serial/Fields.h"
#include "services/update/AppVersion.h"

namespace qv {

class AppRemoteConfigSettings;
class AppUpdatePopupController;
using LazyAppUpdate = LazyPrefab<AppUpdatePopupController>;

enum class AppUpdateCheckState {
  NOT_STARTED = 0,
  IN_PROGRESS = 1,
  COULD_NOT_COMPARE = 2,
  REQUIRES_FORCED_UPDATE = 3,
  NO_UPDATE_REQUIRED = 4
};

class AppUpdateController : public platform::Component {
  PLATFORM_COMPONENT(AppUpdateController)

 public:
  LazyAppUpdate appUpdateUI;
  platform::Ref<platform::Transform> screenParent;
  platform::Ref<AppUpdatePopupController> appUpdatePopupController;
  AppVersion currentVersion;
  AppVersion desiredVersion;
  AppUpdateCheckState checkState = AppUpdateCheckState::NOT_STARTED;
  bool updateCheckRequired = false;
  std::string appID;
  std::string androidBaseStoreLink = "market://details?id=";
  // The application's version text (the build's unless a test sets one).
  std::string applicationVersion;

  template <class V>
  void Fields(V& v) {
    v("appUpdateUI", appUpdateUI);
    v("screenParent", screenParent);
    v("androidBaseStoreLink", androidBaseStoreLink);
  }

  void HandleAppVersionRemoteConfig(AppRemoteConfigSettings* config);
  void StartAppUpdateCheck();
  bool IsAppBelowDesiredVersion(const AppVersion* current, const AppVersion* desired) const;
  // Only a real, newer forced version holds start-up.
  bool AppRequiresUpdate() const { return checkState == AppUpdateCheckState::REQUIRES_FORCED_UPDATE; }
  bool CheckDone() const {
    return checkState == AppUpdateCheckState::NO_UPDATE_REQUIRED ||
           checkState == AppUpdateCheckState::COULD_NOT_COMPARE;
  }
  std::string StoreLink() const;

 private:
  void ShowPopup();
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::AppUpdateCheckState, {NOT_STARTED, "NOT_STARTED"},
                   {IN_PROGRESS, "IN_PROGRESS"}, {COULD_NOT_COMPARE, "COULD_NOT_COMPARE"},
                   {REQUIRES_FORCED_UPDATE, "REQUIRES_FORCED_UPDATE"},
                   {NO_UPDATE_REQUIRED, "NO_UPDATE_REQUIRED"});
