#pragma once
// "rewarded_video_config": the length of the revive offer's countdown.
#include <string>

#include "core/BaseRemoteConfig.h"

namespace qv {

class RVSettingsRemoteConfig : public IRemoteConfig {
 public:
  int reviveAdTimer = 5;  // seconds

  template <class V>
  void Fields(V& v) {
    v("reviveAdTimer", reviveAdTimer);
  }

  std::string FieldName() const override { return "rewarded_video_config"; }
  bool SanityCheck() const override { return reviveAdTimer >= 0; }
};

class RvRemoteConfigSettings : public BaseRemoteConfig<RVSettingsRemoteConfig> {};

}  // namespace qv
