#pragma once
// "short_run_config": the run settings' payload (its fields and checks live
// with the run settings).
#include "run/ShortRunSettings.h"
#include "services/remote/BaseRemoteConfig.h"

namespace qv {

class ShortRunRemoteConfigSettings : public BaseRemoteConfig<ShortRunRemoteConfig> {};

}  // namespace qv
