#pragma once
// "appsflyer_config": switches the attribution events.
#include <string>

#include "core/IRemoteConfig.h"

namespace qv {

class RemoteConfigAppsFlyer : public IRemoteConfig {
 public:
  bool enable = true;
  bool sendEvents = true;

  template <class V>
  void Fields(V& v) {
    v("enable", enable);
    v("sendEvents", sendEvents);
  }

  bool SendEvents() const { return enable && sendEvents; }
  std::string FieldName() const override { return "appsflyer_config"; }
  bool SanityCheck() const override { return true; }
};

}  // namespace qv
