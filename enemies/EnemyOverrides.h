#pragma once
// The live events' enemy records the registry applies: a kind replacement
// and stat overrides. The mutators that install them build these records.
#include <vector>

#include "player/EnemyType.h"
#include "platform/serial/Fields.h"
#include "enemies/MutatorValueType.h"

namespace qv {

struct EnemyOverrides {
  std::vector<EnemyType> enemyTypesToReplace;  // empty: every kind
  EnemyType enemyOverride = EnemyType::None;
  int amountPerEnemy = 1;

  template <class V>
  void Fields(V& v) {
    v("enemyTypesToReplace", enemyTypesToReplace);
    v("enemyOverride", enemyOverride);
    v("amountPerEnemy", amountPerEnemy);
  }
};

struct EnemyStatOverrides {
  bool allEnemies = false;
  EnemyType enemyType = EnemyType::None;
  bool mutateHealth = false;
  MutatorValueType healthType = MutatorValueType::value;
  int health = 1;
  float healthMultiplier = 1;
  bool mutateDamage = false;
  MutatorValueType damageType = MutatorValueType::value;
  int damage = 1;
  float damageMultiplier = 1;
  bool mutateMovementSpeed = false;
  MutatorValueType movementSpeedType = MutatorValueType::value;
  int movementSpeed = 1;
  int acceleration = 1;
  int angularSpeed = 1;
  float movementSpeedMultiplier = 1;

  template <class V>
  void Fields(V& v) {
    v("enemyType", enemyType);
    v("mutateHealth", mutateHealth);
    v("healthType", healthType);
    v("health", health);
    v("healthMultiplier", healthMultiplier);
    v("mutateDamage", mutateDamage);
    v("damageType", damageType);
    v("damage", damage);
    v("damageMultiplier", damageMultiplier);
    v("mutateMovementSpeed", mutateMovementSpeed);
    v("movementSpeedType", movementSpeedType);
    v("movementSpeed", movementSpeed);
    v("acceleration", acceleration);
    v("angularSpeed", angularSpeed);
    v("movementSpeedMultiplier", movementSpeedMultiplier);
  }
};

}  // namespace qv
