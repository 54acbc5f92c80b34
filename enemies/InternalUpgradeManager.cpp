#include "enemies/InternalUpgradeManager.h"

#include <cmath>
#include <string>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/log/Log.h"
#include "run/MilestoneConfiguration.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

void InternalUpgradeManager::OnInitialize() {
  if (qv::GameSettings* game = GameSettings()) settings = game->internalUpgradeSettings;
  if (!upgradeIDCache.empty()) return;
  upgradeIDCache.assign(settings.internalMilestoneUpgrades.size(), InternalUpgradeID::EnemyHP);
  for (size_t i = 0; i < settings.internalMilestoneUpgrades.size(); ++i) {
    if (!platform::serial::EnumFromName(settings.internalMilestoneUpgrades[i], upgradeIDCache[i]))
      platform::log::Write(platform::LogLevel::Error,
                           "Found an invalid UpgradeID! Fix the Upgrade settings", this);
  }
}

const MilestoneConfiguration* CurveOf(const std::vector<MilestoneConfiguration>& curves,
                                      InternalUpgradeID id) {
  const auto index = static_cast<size_t>(id);
  return index < curves.size() ? &curves[index] : nullptr;
}

float SafeMultiplier(const MilestoneConfiguration* curve, InternalUpgradeID id, int level) {
  const std::string name(platform::serial::EnumToName(id));
  if (!curve) {
    DevLog::LogError(nullptr, "No " + name + " difficulty curve; using 1");
    return 1;
  }
  const float value = curve->GetMultiplierAtLevel(level);
  if (!std::isfinite(value)) {
    DevLog::LogError(nullptr, "The " + name + " difficulty curve gives no number at level " +
                                  std::to_string(level) + "; using 1");
    return 1;
  }
  return value;
}

const MilestoneConfiguration* InternalUpgradeManager::GetUpgrade(InternalUpgradeID id) const {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  WorldSettings* current = world ? world->CurrentWorldSettings() : nullptr;
  return current ? CurveOf(current->internalUpgradeSettings, id) : nullptr;
}

float InternalUpgradeManager::MultiplierAt(InternalUpgradeID id, int level) const {
  return SafeMultiplier(GetUpgrade(id), id, level);
}

}  // namespace qv
