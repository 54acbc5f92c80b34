#pragma once
// The difficulty curves' names in the game settings and the never-fetched
// "internal_upgrade_config" payload. The curve itself is a world's record
// (run/MilestoneConfiguration.h).
#include <string>
#include <vector>

#include "core/IRemoteConfig.h"
#include "platform/serial/Fields.h"
#include "run/MilestoneConfiguration.h"

namespace qv {

// The curve names the game settings list; validated at start-up only.
struct InternalUpgradeSettings {
  std::vector<std::string> internalMilestoneUpgrades;

  template <class V>
  void Fields(V& v) {
    v("internalMilestoneUpgrades", internalMilestoneUpgrades);
  }
};

struct InternalUpgradesRemoteConfigValue {
  std::string worldID;
  std::vector<MilestoneConfiguration> internalUpgradeSettings;
  template <class V>
  void Fields(V& v) {
    v("worldID", worldID);
    v("internalUpgradeSettings", internalUpgradeSettings);
  }
};

// "internal_upgrade_config": never fetched; the curves travel in "world_config".
class InternalUpgradesRemoteConfig : public IRemoteConfig {
 public:
  std::vector<InternalUpgradesRemoteConfigValue> worldsInternalUpgrades;
  std::string FieldName() const override { return "internal_upgrade_config"; }
  // Stops at the first bad curve with its reason in the log.
  bool SanityCheck() const override;
  template <class V>
  void Fields(V& v) {
    v("worldsInternalUpgrades", worldsInternalUpgrades);
  }
};

}  // namespace qv
