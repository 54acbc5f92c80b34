#pragma once
// The rules-and-numbers root: one settings object per feature, authored in
// content/settings/GameSettings.json and reached through the hub. Feature
// settings whose subsystems are not built yet are not held yet.
#include <array>
#include <string>
#include <vector>

#include "enemies/EnemySettings.h"
#include "items/DropSettings.h"
#include "items/EquipmentSettings.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"
#include "enemies/MilestoneConfiguration.h"
#include "platform/scene/Component.h"
#include "player/PlayerInstanceSettings.h"
#include "player/UpgradeSettings.h"
#include "run/LevelMetadataExtension.h"
#include "progression/Currency.h"
#include "progression/EnergySettings.h"
#include "progression/PermanentUpgradeSettings.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/WorldKeySettings.h"
#include "run/ShortRunSettings.h"
#include "screens/IAPSettings.h"
#include "services/ads/AdSettings.h"
#include "services/analytics/AmplitudeSettings.h"
#include "services/analytics/AnalyticsSettings.h"
#include "services/offers/OfferSettings.h"

namespace qv {

// Enumerations of later subsystems; their definitions keep these underlying types.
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

class BaseGameSettings : public platform::Component {
 public:
  AdData adsController;

  template <class V>
  void Fields(V& v) {
    v("adsController", adsController);
  }
};

class GameSettings : public BaseGameSettings {
  PLATFORM_COMPONENT(GameSettings)

 public:
  qv::FTUESettings FTUESettings;
  ShortRunSettings shortRunSettings;
  AnalyticsSettings analytics;
  AmplitudeSettings amplitude;
  qv::EnemySettings enemySettings;
  qv::InternalUpgradeSettings internalUpgradeSettings;
  PlayerInstanceSettings playerSettings;
  StopToShootSettings stopToShootSettings;
  JoystickSettings joystickSettings;
  qv::CurrencySettings currencySettings;
  qv::EnergySettings energySettings;
  PlayerLevelSettings levelingSettings;
  qv::WorldKeySettings WorldKeySettings;
  qv::PermanentUpgradeSettings permanentUpgradeSettings;
  AdSettings adGameSettings;
  ItemSettings itemSettings;
  EquipmentSettings equipmentSetting;
  LootboxSettings lootboxSettings;
  IAPSettings iapSettings;
  qv::HealthPackSettings healthPackSettings;
  DroppableItemGameSettings droppableItemSettings;
  UpgradeGameSettings upgradeGameSettings;
  qv::OfferSettings OfferSettings;
  // The settings popup's privacy-policy link.
  std::string privacyPolicyUrl = "https://www.quorvane.com/privacy-policy";

  template <class V>
  void Fields(V& v) {
    BaseGameSettings::Fields(v);
    v("FTUESettings", FTUESettings);
    v("shortRunSettings", shortRunSettings);
    v("analytics", analytics);
    v("amplitude", amplitude);
    v("enemySettings", enemySettings);
    v("internalUpgradeSettings", internalUpgradeSettings);
    v("playerSettings", playerSettings);
    v("stopToShootSettings", stopToShootSettings);
    v("joystickSettings", joystickSettings);
    v("currencySettings", currencySettings);
    v("energySettings", energySettings);
    v("levelingSettings", levelingSettings);
    v("WorldKeySettings", WorldKeySettings);
    v("permanentUpgradeSettings", permanentUpgradeSettings);
    v("adGameSettings", adGameSettings);
    v("itemSettings", itemSettings);
    v("equipmentSetting", equipmentSetting);
    v("lootboxSettings", lootboxSettings);
    v("iapSettings", iapSettings);
    v("healthPackSettings", healthPackSettings);
    v("droppableItemSettings", droppableItemSettings);
    v("upgradeGameSettings", upgradeGameSettings);
    v("OfferSettings", OfferSettings);
    v("privacyPolicyUrl", privacyPolicyUrl);
  }
};

}  // namespace qv
