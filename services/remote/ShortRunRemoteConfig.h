#pragma once
// "short_run_config": the run settings' payload (its fields and checks live
// with the run settings).
#include "core/BaseRemoteConfig.h"
#include "run/ShortRunSettings.h"

namespace qv {

class ShortRunRemoteConfigSettings : public BaseRemoteConfig<ShortRunRemoteConfig> {};

}  // namespace qv
