#pragma once
// The rules-and-numbers root: one settings object per feature, authored in
// content/settings/GameSettings.json and reached through the hub. Feature
// settings whose subsystems are not built yet are not held yet. A user of
// a section includes that section's own header.
#include <string>

#include "core/SettingsSection.h"
#include "platform/scene/Component.h"

namespace qv {

// Each section's type and its reading belong to its subsystem, which
// completes the section in its registration file.
struct AdData;                     // services/ads/AdSettings.h
struct AdSettings;                 // services/ads/AdSettings.h
struct AmplitudeSettings;          // services/analytics/AmplitudeSettings.h
struct AnalyticsSettings;          // services/analytics/AnalyticsSettings.h
struct CurrencySettings;           // progression/Currency.h
struct DroppableItemGameSettings;  // items/DropSettings.h
struct EnemySettings;              // enemies/EnemySettings.h
struct EnergySettings;             // progression/EnergySettings.h
struct EquipmentSettings;          // items/EquipmentSettings.h
struct FTUESettings;               // run/FTUESettings.h
struct HealthPackSettings;         // items/DropSettings.h
struct IAPSettings;                // items/IAPSettings.h
struct InternalUpgradeSettings;    // enemies/MilestoneConfiguration.h
class ItemSettings;                // items/ItemSettings.h
struct JoystickSettings;           // player/PlayerInstanceSettings.h
struct LootboxSettings;            // items/LootboxSettings.h
struct OfferSettings;              // services/offers/OfferSettings.h
struct PermanentUpgradeSettings;   // progression/PermanentUpgradeSettings.h
struct PlayerInstanceSettings;     // player/PlayerInstanceSettings.h
struct PlayerLevelSettings;        // progression/PlayerLevelSettings.h
class ShortRunSettings;            // run/ShortRunSettings.h
struct StopToShootSettings;        // player/PlayerInstanceSettings.h
struct UpgradeGameSettings;        // player/UpgradeSettings.h
struct WorldKeySettings;           // progression/WorldKeySettings.h

// Completed only where their subsystems say so.
extern template class SettingsSection<AdData>;
extern template class SettingsSection<AdSettings>;
extern template class SettingsSection<AmplitudeSettings>;
extern template class SettingsSection<AnalyticsSettings>;
extern template class SettingsSection<CurrencySettings>;
extern template class SettingsSection<DroppableItemGameSettings>;
extern template class SettingsSection<EnemySettings>;
extern template class SettingsSection<EnergySettings>;
extern template class SettingsSection<EquipmentSettings>;
extern template class SettingsSection<FTUESettings>;
extern template class SettingsSection<HealthPackSettings>;
extern template class SettingsSection<IAPSettings>;
extern template class SettingsSection<InternalUpgradeSettings>;
extern template class SettingsSection<ItemSettings>;
extern template class SettingsSection<JoystickSettings>;
extern template class SettingsSection<LootboxSettings>;
extern template class SettingsSection<OfferSettings>;
extern template class SettingsSection<PermanentUpgradeSettings>;
extern template class SettingsSection<PlayerInstanceSettings>;
extern template class SettingsSection<PlayerLevelSettings>;
extern template class SettingsSection<ShortRunSettings>;
extern template class SettingsSection<StopToShootSettings>;
extern template class SettingsSection<UpgradeGameSettings>;
extern template class SettingsSection<WorldKeySettings>;

class BaseGameSettings : public platform::Component {
 public:
  SettingsSection<AdData> adsController;

  template <class V>
  void Fields(V& v) {
    v("adsController", adsController);
  }
};

class GameSettings : public BaseGameSettings {
  PLATFORM_COMPONENT(GameSettings)

 public:
  SettingsSection<qv::FTUESettings> FTUESettings;
  SettingsSection<ShortRunSettings> shortRunSettings;
  SettingsSection<AnalyticsSettings> analytics;
  SettingsSection<AmplitudeSettings> amplitude;
  SettingsSection<qv::EnemySettings> enemySettings;
  SettingsSection<qv::InternalUpgradeSettings> internalUpgradeSettings;
  SettingsSection<PlayerInstanceSettings> playerSettings;
  SettingsSection<StopToShootSettings> stopToShootSettings;
  SettingsSection<JoystickSettings> joystickSettings;
  SettingsSection<qv::CurrencySettings> currencySettings;
  SettingsSection<qv::EnergySettings> energySettings;
  SettingsSection<PlayerLevelSettings> levelingSettings;
  SettingsSection<qv::WorldKeySettings> WorldKeySettings;
  SettingsSection<qv::PermanentUpgradeSettings> permanentUpgradeSettings;
  SettingsSection<AdSettings> adGameSettings;
  SettingsSection<ItemSettings> itemSettings;
  SettingsSection<EquipmentSettings> equipmentSetting;
  SettingsSection<LootboxSettings> lootboxSettings;
  SettingsSection<IAPSettings> iapSettings;
  SettingsSection<qv::HealthPackSettings> healthPackSettings;
  SettingsSection<DroppableItemGameSettings> droppableItemSettings;
  SettingsSection<UpgradeGameSettings> upgradeGameSettings;
  SettingsSection<qv::OfferSettings> OfferSettings;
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
