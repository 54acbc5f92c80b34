#pragma once
// Tuning of the energy meter and its "energy_config" payload.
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

struct EnergySettings {
  bool enabled = true;
  int maxPassiveEnergy = 20;
  float timeForNewEnergy = 60;  // minutes per step; only the whole part counts
  int costPerRun = 5;           // also the rewarded-video refill
  int recoverEnergy = 5;
  int buyEnergyAmount = 20;
  int buyEnergyCost = 100;      // gems
  float buyEnergyUIDelay = 1;   // game-time seconds before a granted refill lands

  // Seconds of one regeneration step.
  long long PeriodSeconds() const { return static_cast<long long>(timeForNewEnergy) * 60; }

  template <class Holder, class Remote>
  void HandleEnergyRemoteConfig(Holder* config, Remote* remote) {
    if (!config) return;
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               EnergyRemoteConfig::kFieldName + ".");
      return;
    }
    costPerRun = config->data.costPerRun;
    maxPassiveEnergy = config->data.maxPassiveEnergy;
    timeForNewEnergy = config->data.timeForNewEnergy;
    recoverEnergy = config->data.recoverEnergy;
  }

  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("maxPassiveEnergy", maxPassiveEnergy);
    v("timeForNewEnergy", timeForNewEnergy);
    v("costPerRun", costPerRun);
    v("recoverEnergy", recoverEnergy);
    v("buyEnergyAmount", buyEnergyAmount);
    v("buyEnergyCost", buyEnergyCost);
    v("buyEnergyUIDelay", buyEnergyUIDelay);
  }
};

}  // namespace qv
