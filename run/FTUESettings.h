#pragma once
// The first run's settings: its fixed floors, the upgrades it offers and
// what it guarantees, and the recycle tutorial's thresholds.
#include <vector>

#include "run/LevelMetadataExtension.h"

namespace qv {

// Enumerations of other subsystems; their definitions keep these underlying types.
enum class ItemRarity : int;
enum class UpgradeType : int;
enum class EnemyType : int;
enum class PermanentUpgradeType : int;

struct FTUEUpgrade {
  // Three empty slots when made; authored and remote lists may hold any number.
  std::vector<UpgradeType> upgrades = std::vector<UpgradeType>(3);
  template <class V>
  void Fields(V& v) {
    v("upgrades", upgrades);
  }
};

struct RecycleTutorialSettings {
  int playerMinItemCount = 10;  // inventory size the recycle tutorial waits for
  int playerEquipItemCount = 4;
  int targetRecycleScore = 1;
  template <class V>
  void Fields(V& v) {
    v("playerMinItemCount", playerMinItemCount);
    v("playerEquipItemCount", playerEquipItemCount);
    v("targetRecycleScore", targetRecycleScore);
  }
};

// First-run settings.
struct FTUESettings {
  std::vector<FTUEUpgrade>
      firstTimeUpgrades;  // entry floor - 1: the upgrades offered on that floor
  LevelList firstRunLevels;  // the first run's fixed floors; empty: the first run is generated
  int minimumPlayerLevelForEvents = 5;
  EnemyType guaranteedEnemyType = static_cast<EnemyType>(7);     // EnemyHeavy
  ItemRarity guaranteedItemRarity = static_cast<ItemRarity>(2);  // Epic
  std::vector<PermanentUpgradeType> firstTimePermanentUpgrades;
  RecycleTutorialSettings recycleTutorialSettings;

  template <class V>
  void Fields(V& v) {
    v("firstTimeUpgrades", firstTimeUpgrades);
    v("firstRunLevels", firstRunLevels);
    v("minimumPlayerLevelForEvents", minimumPlayerLevelForEvents);
    v("guaranteedEnemyType", guaranteedEnemyType);
    v("guaranteedItemRarity", guaranteedItemRarity);
    v("firstTimePermanentUpgrades", firstTimePermanentUpgrades);
    v("recycleTutorialSettings", recycleTutorialSettings);
  }
};

}  // namespace qv
