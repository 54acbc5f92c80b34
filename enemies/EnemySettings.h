#pragma once
// Global enemy constants (start-up delay, knock-back, ranges, drop chances)
// and one tuning record per boss, which "boss_config" may overwrite.
#include <string>

#include "enemies/bosses/BossRemoteConfig.h"
#include "enemies/bosses/BossSettings.h"
#include "platform/anim/AnimationCurve.h"
#include "toolkit/DevLog.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

struct EnemySettings {
  CoolBossSettings coolBossSettings;
  CrabBossSettings crabBossSettings;
  float startupDelay = 0.5f;  // seconds between registering a floor's enemies and waking them
  float baseKockBack = 15;
  float baseKockBackDuration = 0.5f;
  platform::AnimationCurve kockbackCurve;  // speed over the normalised knock-back time
  int maxHitTolerance = 2;
  float propDropChance = 1;
  bool haveRange = false;
  float enemyRange = 10;
  float alertRange = 10;
  float randomTreasureEnemySpawnChance = 0.5f;
  float treasureEnemySpawnDistanceFromGate = 4;
  float hardCurrencyDropChance = 0.1f;
  MinMaxInt hardCurrencyDropAmount{1, 5};
  CoreBossSettings coreBossSettings;
  GiantBatBossSettings giantBatBossSettings;
  SnakeBossSettings snakeBossSettings;
  SplitterBossSettings splitterBossSettings;
  TitanBossSettings titanBossSettings;

  void HandleGiantBatBossRemoteSettings(const GiantBatBossSettings* batRemoteSettings) {
    if (batRemoteSettings) giantBatBossSettings = *batRemoteSettings;
  }

  template <class Holder, class Remote>
  void HandleBossRemoteSettings(Holder* config, Remote* remote) {
    if (!config || config->IgnoreRemoteData()) return;
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               BossRemoteConfig::kFieldName + ".");
      return;
    }
    const BossRemoteConfig& data = config->data;
    coolBossSettings.HandleTitanRemoteSettings(data.coolBoss ? &*data.coolBoss : nullptr);
    crabBossSettings.HandleTitanRemoteSettings(data.crabBoss ? &*data.crabBoss : nullptr);
    coreBossSettings.HandleCoreBossRemoteConfig(data.coreBoss ? &*data.coreBoss : nullptr);
    splitterBossSettings.HandleSplitterBossRemoteSettings(data.splitterBoss ? &*data.splitterBoss
                                                                            : nullptr);
    titanBossSettings.HandleTitanRemoteSettings(data.titanBoss ? &*data.titanBoss : nullptr);
    snakeBossSettings.HandleSnakeRemoteSettings(data.snakeBoss ? &*data.snakeBoss : nullptr);
    HandleGiantBatBossRemoteSettings(data.batBoss ? &*data.batBoss : nullptr);
  }

  template <class V>
  void Fields(V& v) {
    v("coolBossSettings", coolBossSettings);
    v("crabBossSettings", crabBossSettings);
    v("startupDelay", startupDelay);
    v("baseKockBack", baseKockBack);
    v("baseKockBackDuration", baseKockBackDuration);
    v("kockbackCurve", kockbackCurve);
    v("maxHitTolerance", maxHitTolerance);
    v("propDropChance", propDropChance);
    v("haveRange", haveRange);
    v("enemyRange", enemyRange);
    v("alertRange", alertRange);
    v("randomTreasureEnemySpawnChance", randomTreasureEnemySpawnChance);
    v("treasureEnemySpawnDistanceFromGate", treasureEnemySpawnDistanceFromGate);
    v("hardCurrencyDropChance", hardCurrencyDropChance);
    v("hardCurrencyDropAmount", hardCurrencyDropAmount);
    v("coreBossSettings", coreBossSettings);
    v("giantBatBossSettings", giantBatBossSettings);
    v("snakeBossSettings", snakeBossSettings);
    v("splitterBossSettings", splitterBossSettings);
    v("titanBossSettings", titanBossSettings);
  }
};

}  // namespace qv
