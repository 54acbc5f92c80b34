#pragma once
// Global enemy constants: start-up delay, knock-back, ranges, drop chances.
// The boss records join this when their bosses are built.
#include "platform/anim/AnimationCurve.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

struct EnemySettings {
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

  template <class V>
  void Fields(V& v) {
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
  }
};

}  // namespace qv
