// The worlds' item drop tables as the world collection and the world
// controller answer for them: their members that read a table are compiled
// here, beside the table, since run/ holds the tables without their type.
#include "core/IRemoteController.h"
#include "items/DropTableSettings.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

void WorldCollection::HandleDroptableRemoteConfigs(WorldDropTableRemoteConfigSettings* config,
                                                   IRemoteController* remote) {
  if (!config || config->IgnoreRemoteData()) return;
  DropTableRemoteConfigCollection& local = config->data;
  for (const WorldSettings& world : worlds)
    if (!local.GetCollectionConfigValue(world.worldName))
      local.worldDroptableSettings.push_back(
          WorldDropTableRemoteConfig::FromTable(world.worldName, *world.dropTableSettings));
  if (!config->ReadWrappedRemoteSettings(remote, local)) {
    DevLog::Log(this, "[Remote Config] Using default settings for world_droptable_config.");
    return;
  }
  for (const WorldDropTableRemoteConfig& entry : local.worldDroptableSettings)
    if (WorldSettings* world = GetWorldSettingsByID(entry.worldId)) world->dropTableSettings->HandleRemoteData(entry);
}

bool WorldController::IsEnemyExemptedFromDropping(EnemyType type) const {
  return !currentWorldSettings || currentWorldSettings->dropTableSettings->IsPartOfExemptList(type);
}

int WorldController::GetDropChance(bool isBoss) const {
  return currentWorldSettings ? currentWorldSettings->dropTableSettings->GetDropChance(isBoss) : 0;
}

bool WorldController::CheckIfEnemyDropsItem(bool isBoss) const {
  return currentWorldSettings && currentWorldSettings->dropTableSettings->CanDropItem(isBoss);
}

}  // namespace qv
