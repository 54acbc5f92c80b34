#pragma once
// The worlds of the game, in world order: each world's tuning (WorldSettings)
// and its content (WorldData, whose NewWorldSettings is the level catalogue).
// Authored under content/resources/Worlds/.
#include <string>
#include <vector>

#include "core/BigValue.h"
#include "core/SettingsSection.h"
#include "platform/assets/RefJson.h"
#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "run/MilestoneConfiguration.h"
#include "run/MilestoneSettings.h"
#include "run/NewWorldSettings.h"
#include "run/WaterSettings.h"
#include "run/WorldUpgrades.h"

namespace qv {

class IRemoteController;
struct DropTableSettings;  // items/DropTableSettings.h
class WorldDropTableRemoteConfigSettings;
extern template class SettingsSection<DropTableSettings>;

class WorldData : public platform::Object {
 public:
  platform::Ref<NewWorldSettings> worldSettings;
  // The coin piles placed at the world key of an already cleared world.
  int currencyPiles = 0;
  BigValue totalCurrency;
  std::string enumClassPath;  // content tools

  template <class V>
  void Fields(V& v) {
    v("worldSettings", worldSettings);
    v("currencyPiles", currencyPiles);
    v("totalCurrency", totalCurrency);
    v("enumClassPath", enumClassPath);
  }
};

struct WorldSettings {
  std::string worldName = "New World";  // id in remote payloads, any letter case
  platform::Color worldColor{1, 1, 1, 1};
  bool useVariant = false;
  platform::Ref<WorldData> worldData;
  platform::Ref<WorldData> worldDataVariant;
  int finalRoomNumber = 0;  // floors shown on the map
  platform::Ref<WaterSettings> waterSettings;  // none: the previous world's water stays
  // Objects of the world-select map.
  platform::Ref<platform::GameObject> fortressPrefab;
  platform::Ref<platform::GameObject> keyPrefab;
  platform::Ref<platform::GameObject> pedestalPrefab;
  platform::Ref<platform::GameObject> rewardPrefab;
  float levelHealthMultiplier = 1;
  float levelDamageMultiplier = 1;
  float coinMultiplier = 1;
  float keyHealthPercentage = 0.1f;  // percent of extra health per world key
  float keyDamagePercentage = 0.1f;  // percent of extra damage per world key
  // The difficulty curves, at the positions of their InternalUpgradeID.
  std::vector<MilestoneConfiguration> internalUpgradeSettings = DefaultInternalUpgradeList();
  MilestoneSettings milestoneSettings;
  // The item drops' table: items/ completes it and answers for it.
  SettingsSection<DropTableSettings> dropTableSettings;
  platform::Ref<UpgradeSettings> upgradeSettings;  // the upgrades the world offers

  // The content the world plays with: the variant when it is switched on.
  WorldData* Content() const { return useVariant ? worldDataVariant.get() : worldData.get(); }
  // The boss levels of the plain content (the map and the hard-run counts read them).
  int BossCount() const;

  template <class V>
  void Fields(V& v) {
    v("worldName", worldName);
    v("worldColor", worldColor);
    v("useVariant", useVariant);
    v("worldData", worldData);
    v("worldDataVariant", worldDataVariant);
    v("finalRoomNumber", finalRoomNumber);
    v("waterSettings", waterSettings);
    v("fortressPrefab", fortressPrefab);
    v("keyPrefab", keyPrefab);
    v("pedestalPrefab", pedestalPrefab);
    v("rewardPrefab", rewardPrefab);
    v("levelHealthMultiplier", levelHealthMultiplier);
    v("levelDamageMultiplier", levelDamageMultiplier);
    v("coinMultiplier", coinMultiplier);
    v("keyHealthPercentage", keyHealthPercentage);
    v("keyDamagePercentage", keyDamagePercentage);
    v("internalUpgradeSettings", internalUpgradeSettings);
    v("milestoneSettings", milestoneSettings);
    v("dropTableSettings", dropTableSettings);
    v("upgradeSettings", upgradeSettings);
  }
};

class WorldCollection : public platform::Object {
 public:
  static constexpr const char* kResourcePath = "Worlds/WorldCollection";

  std::vector<WorldSettings> worlds;
  platform::Ref<platform::GameObject> defaultLockedFortress;

  int Count() const { return static_cast<int>(worlds.size()); }
  // The first world whose name equals nameAsId in any letter case; none otherwise.
  WorldSettings* GetWorldSettingsByID(const std::string& nameAsId);
  std::vector<std::string> GetWorldNames() const;

  // "world_config". Holder: the payload holder, which merges the payload
  // onto per-world records (ReadWrappedRemoteSettings) and checks the result;
  // the records start from the worlds' current values, so a field the
  // payload leaves out keeps its value and a world it does not name is kept.
  template <class Holder, class Remote>
  void HandleWorldSettingRemoteConfig(Holder* config, Remote* remote) {
    if (!config || config->IgnoreRemoteData()) return;
    auto local = config->data;
    auto& records = local.WrappedCollection();
    records.clear();
    for (const WorldSettings& world : worlds) {
      auto& entry = records.emplace_back();
      entry.data.worldID = world.worldName;
      entry.data.healthMultiplier = world.levelHealthMultiplier;
      entry.data.damageMultiplier = world.levelDamageMultiplier;
      entry.data.coinMultiplier = world.coinMultiplier;
      entry.data.keyHealthPercentage = world.keyHealthPercentage;
      entry.data.keyDamagePercentage = world.keyDamagePercentage;
      entry.data.finalFloor = world.finalRoomNumber;
      entry.data.useVariant = world.useVariant;
    }
    if (!config->ReadWrappedRemoteSettings(remote, local)) {
      DevLog::Log(this, "[Remote Config] Using default settings for world_config.");
      return;
    }
    for (const auto& entry : records) {
      WorldSettings* world = GetWorldSettingsByID(entry.data.worldID);
      if (!world) continue;
      world->coinMultiplier = entry.data.coinMultiplier;
      world->levelDamageMultiplier = entry.data.damageMultiplier;
      world->levelHealthMultiplier = entry.data.healthMultiplier;
      world->keyHealthPercentage = entry.data.keyHealthPercentage;
      world->keyDamagePercentage = entry.data.keyDamagePercentage;
      world->finalRoomNumber = entry.data.finalFloor;
      world->useVariant = entry.data.useVariant;
      if (entry.data.internalUpgradeSettings) ApplyRemoteCurves(*world, *entry.data.internalUpgradeSettings);
    }
  }

  // "world_droptable_config": each world's table, seeded from the authored
  // ones, takes the payload's entry of its name (rates in percent). Defined
  // with the tables, in items/.
  void HandleDroptableRemoteConfigs(WorldDropTableRemoteConfigSettings* config, IRemoteController* remote);

  // A world's curves from "world_config": kept as authored, with a log line,
  // unless the payload's list reads and holds one sound curve per id.
  static bool ApplyRemoteCurves(WorldSettings& world, const platform::serial::Json& curves);

  template <class V>
  void Fields(V& v) {
    v("worlds", worlds);
    v("defaultLockedFortress", defaultLockedFortress);
  }
};

}  // namespace qv
