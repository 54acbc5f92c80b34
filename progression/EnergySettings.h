#pragma once
// Tuning of the energy meter, and how its "energy_config" payload
// (progression/EnergyRemoteConfig.h) replaces it at start-up.
#include <string>

#include "progression/EnergyRemoteConfig.h"
#include "toolkit/DevLog.h"

namespace qv {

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
