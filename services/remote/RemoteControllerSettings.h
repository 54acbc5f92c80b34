#pragma once
// The authored settings of the remote controller and its backend
// (content/settings/RemoteSettings.json).
#include "services/remote/RemoteConfigService.h"

namespace qv {

struct RemoteControllerSettings {
  float timeOut = 5;  // real seconds one fetch may take before start-up goes on
  bool requestDataOnStartup = true;
  RemoteServiceSettings service;

  template <class V>
  void Fields(V& v) {
    v("timeOut", timeOut);
    v("requestDataOnStartup", requestDataOnStartup);
    v("service", service);
  }
};

}  // namespace qv
