#pragma once
// "app_config": the desired version and whether updating to it is forced.
#include <string>

#include "core/BaseRemoteConfig.h"
#include "services/update/AppVersion.h"

namespace qv {

class AppRemoteConfig : public IRemoteConfig {
 public:
  std::string desiredVersion;
  bool forceAppUpdate = false;

  template <class V>
  void Fields(V& v) {
    v("desiredVersion", desiredVersion);
    v("forceAppUpdate", forceAppUpdate);
  }

  AppVersion desiredAppVersion() const { return AppVersion::FromVersionString(desiredVersion); }
  std::string FieldName() const override { return "app_config"; }
  // A forced update needs a version to go to.
  bool SanityCheck() const override {
    return !(forceAppUpdate &&
             (desiredVersion.empty() || desiredAppVersion().VersionString() == "0.0.0"));
  }
};

class AppRemoteConfigSettings : public BaseRemoteConfig<AppRemoteConfig> {};

}  // namespace qv
