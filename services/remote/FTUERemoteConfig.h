#pragma once
// "ftue_config": the upgrades offered on the first run's floors.
#include <optional>
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "core/GameSettings.h"
#include "run/FTUESettings.h"

namespace qv {

class FTUERemoteConfig : public IRemoteConfig {
 public:
  // Absent when the payload leaves them out: no upgrades changes nothing.
  std::optional<std::vector<FTUEUpgrade>> firstTimeUpgrades;
  std::optional<std::vector<std::string>> firstTimeLevelNames;

  template <class V>
  void Fields(V& v) {
    v("firstTimeUpgrades", firstTimeUpgrades);
    v("firstTimeLevelNames", firstTimeLevelNames);
  }

  std::string FieldName() const override { return "ftue_config"; }
  // Every entry must name three upgrades, none of them None (0).
  bool SanityCheck() const override {
    if (!firstTimeUpgrades) return true;
    for (const FTUEUpgrade& entry : *firstTimeUpgrades)
      for (UpgradeType upgrade : entry.upgrades)
        if (static_cast<int>(upgrade) == 0) return false;
    return true;
  }
};

class FTUERemoteConfigSettings : public BaseRemoteConfig<FTUERemoteConfig> {};

}  // namespace qv
