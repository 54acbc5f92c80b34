#include "player/UpgradeGrants.h"

#include "player/ProjectileController.h"
#include "player/UpgradeSettings.h"
#include "toolkit/DevLog.h"

namespace qv {

void ApplyShotUpgrade(ProjectileController& fire, const UpgradeSetting& upgrade) {
  if (upgrade.IsProjectile()) {
    std::shared_ptr<Modifier> modifier = upgrade.ModifierOf();
    if (!modifier) {
      DevLog::LogError(&fire, "[Upgrades] The shot upgrade \"{0}\" carries no modifier; it changes nothing.",
                       upgrade.title);
      return;
    }
    fire.AddModifier(modifier);
    return;
  }
  switch (upgrade.upgradeType) {
    case UpgradeType::Overdrive: fire.GainOverdrive(upgrade.overdriveSettings); break;
    case UpgradeType::SlowProjectiles: fire.UpgradeSlowDown(upgrade.slowAmount, upgrade.slowIncrease); break;
    default: break;
  }
}

}  // namespace qv
