#pragma once
// "short_run_config": the run settings' payload (its fields and checks live
// with the run settings).
#include "run/ShortRunSettings.h"
#include "services/remote/BaseRemoteConfig.h"

namespace qv {

class ShortRunRemoteConfigSettings : public BaseRemoteConfig<ShortRunRemoteConfig> {
 public:
  // The payload is read onto the run settings as they are now.
  void SeedFrom(const ShortRunSettings& current) {
    data.runLength = current.runLength;
    data.allowDuplicateLevels = current.allowDuplicateLevels;
    data.hardRunHardLevelChance = current.hardRunHardLevelChance;
    data.hardRunHardLevelTreshold = current.hardRunHardLevelTreshold;
    data.hardRunStartChancePercentage = current.hardRunStartChancePercentage;
    data.hardRunMaxTrophiesIntervalPercentage = current.hardRunMaxTrophiesIntervalPercentage;
    data.upgradeLevelNumbers = current.upgradeLevelNumbers;
  }
};

}  // namespace qv
