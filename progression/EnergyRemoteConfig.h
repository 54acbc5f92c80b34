#pragma once
// The energy meter's "energy_config" payload as it arrives, apart from the
// settings it replaces (progression/EnergySettings.h), so the remote data
// holds it without the meter's tuning.
#include <string>

#include "core/BaseRemoteConfig.h"
#include "core/SanityCheckHelper.h"

namespace qv {

struct EnergyRemoteConfig {
  static constexpr const char* kFieldName = "energy_config";
  int maxPassiveEnergy = 0;
  float timeForNewEnergy = 0;
  int costPerRun = 0;
  int recoverEnergy = 0;

  std::string FieldName() const { return kFieldName; }
  // Only the whole minutes of a step count: below 1 the step would last 0 s
  // and energy would never come back, so such a period is refused.
  bool SanityCheck() const {
    return maxPassiveEnergy >= 1 && timeForNewEnergy >= 1 && costPerRun >= 1 && recoverEnergy >= 1;
  }
  bool HasZeroOrNegativeValues() const {
    return SanityCheckHelper::IsZeroOrNegativeValue(maxPassiveEnergy) ||
           SanityCheckHelper::IsZeroOrNegativeValue(timeForNewEnergy) ||
           SanityCheckHelper::IsZeroOrNegativeValue(costPerRun) ||
           SanityCheckHelper::IsZeroOrNegativeValue(recoverEnergy);
  }
  template <class V>
  void Fields(V& v) {
    v("maxPassiveEnergy", maxPassiveEnergy);
    v("timeForNewEnergy", timeForNewEnergy);
    v("costPerRun", costPerRun);
    v("recoverEnergy", recoverEnergy);
  }
};

class EnergyRemoteConfigSettings : public BaseRemoteConfig<EnergyRemoteConfig> {};

}  // namespace qv
