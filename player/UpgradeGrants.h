#pragma once
// What a granted upgrade changes in the fire pipeline: shot upgrades add
// their modifier, SlowProjectiles slows enemy shots, Overdrive installs its
// tuning. Other kinds change nothing here (the hero applies them).
namespace qv {

class ProjectileController;
class UpgradeSetting;

void ApplyShotUpgrade(ProjectileController& fire, const UpgradeSetting& upgrade);

}  // namespace qv
