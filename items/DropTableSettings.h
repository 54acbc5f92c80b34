#pragma once
// One world's item drop table: how many rolls a dead enemy or boss gets,
// each roll's chance, the kinds that never drop items and the bosses'
// rarity weights; and the "world_droptable_config" payload (rates in
// percent) that replaces named worlds' tables at start-up.
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "player/EnemyType.h"
#include "items/ItemSettings.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

struct WorldDropTableRemoteConfig;

struct DropTableSettings {
  MinMaxInt minMaxLevels{0, 10};
  float dropRateForEnemies = 0;  // 0 to 1 per roll
  MinMaxInt minMaxRollEnemies{1, 1};
  float dropRateForBoss = 0;
  MinMaxInt minMaxRollBoss{1, 1};
  std::vector<RarityChance> overrideRarityChances;  // bosses; ignored when empty
  std::vector<EnemyType> enemyExemptList{EnemyType::TreasureEnemy};

  bool IsPartOfExemptList(EnemyType type) const;
  int GetDropChance(bool isBoss) const;  // the number of rolls, both bounds included
  bool CanDropItem(bool isBoss) const;
  void HandleRemoteData(const WorldDropTableRemoteConfig& config);

  template <class V>
  void Fields(V& v) {
    v("minMaxLevels", minMaxLevels);
    v("dropRateForEnemies", dropRateForEnemies);
    v("minMaxRollEnemies", minMaxRollEnemies);
    v("dropRateForBoss", dropRateForBoss);
    v("minMaxRollBoss", minMaxRollBoss);
    v("overrideRarityChances", overrideRarityChances);
    v("enemyExemptList", enemyExemptList);
  }
};

// One world's table in the payload's form, rates in percent.
struct WorldDropTableRemoteConfig {
  std::string worldId;  // the world's name, any letter case
  MinMaxInt minMaxLevels{0, 10};
  float dropRateForEnemies = 0;
  MinMaxInt minMaxRollEnemies{1, 1};
  float dropRateForBoss = 0;
  MinMaxInt minMaxRollBoss{1, 1};
  std::vector<EnemyType> enemyExemptList{EnemyType::TreasureEnemy};
  std::vector<RarityChance> overrideRarityChances;

  static WorldDropTableRemoteConfig FromTable(const std::string& world, const DropTableSettings& table);
  // Checks one entry; false with a line naming what is wrong.
  bool Check(const std::string& key) const;

  template <class V>
  void Fields(V& v) {
    v("worldId", worldId);
    v("minMaxLevels", minMaxLevels);
    v("dropRateForEnemies", dropRateForEnemies);
    v("minMaxRollEnemies", minMaxRollEnemies);
    v("dropRateForBoss", dropRateForBoss);
    v("minMaxRollBoss", minMaxRollBoss);
    v("enemyExemptList", enemyExemptList);
    v("overrideRarityChances", overrideRarityChances);
  }
};

// The payload as it arrives.
struct DroptableRemoteConfigDataWrapper {
  static constexpr const char* kFieldName = "world_droptable_config";
  std::vector<WorldDropTableRemoteConfig> droptableRemoteSettings;
  std::string FieldName() const { return kFieldName; }
  // Rates within 0 to 100, ranges with min <= max and no negative rolls,
  // known enemy kinds and rarities, a name per entry; otherwise refused whole.
  bool SanityCheck() const;
  template <class V>
  void Fields(V& v) {
    v("droptableRemoteSettings", droptableRemoteSettings);
  }
};

// The local per-world records the payload is merged onto.
struct DropTableRemoteConfigCollection {
  std::vector<WorldDropTableRemoteConfig> worldDroptableSettings;
  std::string FieldName() const { return DroptableRemoteConfigDataWrapper::kFieldName; }
  WorldDropTableRemoteConfig* GetCollectionConfigValue(const std::string& id);
  bool SanityCheck() const;
  template <class V>
  void Fields(V& v) {
    v("worldDroptableSettings", worldDroptableSettings);
  }
};

class WorldDropTableRemoteConfigSettings : public BaseRemoteConfig<DropTableRemoteConfigCollection> {
 public:
  // Reads the payload and merges each entry onto the local record of its
  // world; false (nothing merged) without new, sane data.
  bool ReadWrappedRemoteSettings(IRemoteController* controller, DropTableRemoteConfigCollection& collection);
};

}  // namespace qv
