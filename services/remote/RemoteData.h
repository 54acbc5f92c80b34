/*
 * Gathers the service switches and the remote payload holders into one record whose members a
 * visitor can walk by name. RemoteSettingsHandler keeps the record through a shared_ptr and passes
 * it by reference to its feature handlers, so they work on the same holders. The order of the
 * members here does not decide when a payload is applied; the handler's kOrder does.
 */
#pragma once
// The one shared object that holds each feature's payload holder: the
// remote controller sets their new-data flags, the features read them.
#include <string>

#include "enemies/bosses/BossRemoteConfig.h"
#include "items/DropTableSettings.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"
#include "player/UpgradeSettings.h"
#include "progression/EnergyRemoteConfig.h"
#include "progression/EventRemoteConfig.h"
#include "progression/LevelingRewardSettings.h"
#include "progression/MilestoneController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "progression/WorldKeySettings.h"
#include "services/offers/OfferSettings.h"
#include "services/remote/FTUERemoteConfig.h"
#include "services/remote/PlayerRemoteConfig.h"
#include "services/remote/RVSettingsRemoteConfig.h"
#include "services/remote/RemoteConfigAppsFlyer.h"
#include "services/remote/ShortRunRemoteConfig.h"
#include "services/remote/WorldRemoteConfig.h"
#include "services/startup/FirebaseCore.h"
#include "services/update/AppRemoteConfig.h"

namespace qv {

// All three switches in enabledSystems start true, so a service stays on until a record turns it
// off.
struct BaseRemoteData {
  FirebaseCore::EnabledSystems enabledSystems;
  // A template cannot be virtual: called through a BaseRemoteData reference, this visits
  // enabledSystems alone.
  template <class V>
  void Fields(V& v) {
    v("enabledSystems", enabledSystems);
  }
};

// The holders are members by value, so a copy of this struct would have its own set; code that
// must see the same state has to share the one object.
struct RemoteData : BaseRemoteData {
  WorldRemoteConfigSettings worldRemoteConfig;
  FTUERemoteConfigSettings ftueRemoteConfig;
  AppRemoteConfigSettings appVersionRemoteConfig;
  RvRemoteConfigSettings rvRemoteConfig;
  // Plain text with no holder around it, so it has no payload key or sanity check of its own; this
  // text stands until something assigns another.
  std::string segmentRemoteConfig = "NoFirebaseConfig";
  RemoteConfigAppsFlyer appsFlyer;
  ShortRunRemoteConfigSettings shortRunRemoteConfig;
  PlayerRemoteConfigSettings playerRemoteConfig;
  JoystickRemoteConfigSettings joystickRemoteConfig;
  StopToShootRemoteConfigSettings stopToShootRemoteConfig;
  EnergyRemoteConfigSettings energyRemoteConfig;
  PermanentUpgradeRemoteConfigSettings permanentUpgradeRemoteConfig;
  MilestonesRemoteConfigSettings milestonesRemoteConfig;
  LevelingRewardsRemoteConfigSettings levelingRewardsRemoteConfig;
  WorldKeysRemoteConfigSettings worldKeysRemoteConfig;
  EventRemoteConfigSettings eventRemoteConfig;
  ItemRemoteConfigSettings itemsRemoteConfig;
  LootboxRemoteConfigSettings lootboxRemoteConfig;
  WorldDropTableRemoteConfigSettings worldDropTableRemoteConfig;
  UpgradeRemoteConfigSettings upgradeDropRemoteConfig;
  BossRemoteConfigSettings bossRemoteConfig;
  OfferRemoteConfigSettings offerRemoteConfig;

  template <class V>
  void Fields(V& v) {
    // The Fields below hides the base's, so without this call the service switches would not be
    // visited.
    BaseRemoteData::Fields(v);
    v("worldRemoteConfig", worldRemoteConfig);
    // These names belong to the record, not to the payloads: this holder is "ftueRemoteConfig"
    // here, while its payload's FieldName is "ftue_config".
    v("ftueRemoteConfig", ftueRemoteConfig);
    v("appVersionRemoteConfig", appVersionRemoteConfig);
    v("rvRemoteConfig", rvRemoteConfig);
    v("segmentRemoteConfig", segmentRemoteConfig);
    v("appsFlyer", appsFlyer);
    v("shortRunRemoteConfig", shortRunRemoteConfig);
    v("playerRemoteConfig", playerRemoteConfig);
    v("joystickRemoteConfig", joystickRemoteConfig);
    v("stopToShootRemoteConfig", stopToShootRemoteConfig);
    v("energyRemoteConfig", energyRemoteConfig);
    v("permanentUpgradeRemoteConfig", permanentUpgradeRemoteConfig);
    v("milestonesRemoteConfig", milestonesRemoteConfig);
    v("levelingRewardsRemoteConfig", levelingRewardsRemoteConfig);
    v("worldKeysRemoteConfig", worldKeysRemoteConfig);
    v("itemsRemoteConfig", itemsRemoteConfig);
    v("lootboxRemoteConfig", lootboxRemoteConfig);
    v("worldDropTableRemoteConfig", worldDropTableRemoteConfig);
    v("upgradeDropRemoteConfig", upgradeDropRemoteConfig);
    v("bossRemoteConfig", bossRemoteConfig);
    v("offerRemoteConfig", offerRemoteConfig);
  }
};

}  // namespace qv
