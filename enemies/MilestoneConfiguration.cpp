#include "enemies/MilestoneConfiguration.h"

namespace qv {

bool InternalUpgradesRemoteConfig::SanityCheck() const {
  for (const auto& world : worldsInternalUpgrades)
    for (const auto& curve : world.internalUpgradeSettings)
      if (!curve.SanityCheck()) return false;
  return true;
}

}  // namespace qv
