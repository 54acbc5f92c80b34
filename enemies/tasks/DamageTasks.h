#pragma once
// Damage outside of projectiles, healing, outright kills, pushes and the
// knock-back switch, health scaling, alerts, coin and health-pack drops,
// loose model parts thrown off at death, and objects or particles thrown out.
// Damage and heals reach their targets through IDamageable.
#include "enemies/tasks/GameAction.h"
#include "enemies/tasks/TaskMath.h"
#include "platform/bt/Task.h"
#include "platform/bt/Variable.h"

namespace platform::bt {
class TaskRegistry;
}

namespace qv {

namespace bt = platform::bt;


// One hit of the scaled base damage on the target's own damageable.
class DealDamage : public GameAction {
 public:
  bt::Var<bt::SharedGameObject> target;
  bt::Var<bt::SharedInt> baseDamage;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("baseDamage", baseDamage);
  }
};

class DealDamageMulti : public GameAction {
 public:
  bt::Var<bt::SharedGameObjectList> targets;
  bt::Var<bt::SharedInt> baseDamage;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targets", targets);
    v("baseDamage", baseDamage);
  }
};

class HealDamage : public GameAction {
 public:
  bt::Var<bt::SharedGameObject> target;
  bt::Var<bt::SharedInt> baseHeal;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("baseHeal", baseHeal);
  }
};

class HealDamageMulti : public GameAction {
 public:
  bt::Var<bt::SharedGameObjectList> targets;
  bt::Var<bt::SharedInt> baseHeal;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("targets", targets);
    v("baseHeal", baseHeal);
  }
};

// Heals once per collider in the sphere (unscaled), with an effect on each.
class HealInSphere : public GameAction {
 public:
  bt::Var<SharedLayerMask> layer;
  bt::Var<bt::SharedInt> amount;
  bt::Var<bt::SharedFloat> radius;
  bt::Var<SharedParticleID> healParticles;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("layer", layer);
    v("amount", amount);
    v("radius", radius);
    v("healParticles", healParticles);
  }
};

class InstaKill : public GameAction {
 public:
  bt::Var<bt::SharedGameObject> target;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("target", target);
  }
};

class KnockbackSelf : public GameAction {
 public:
  bt::Var<bt::SharedFloat> force;
  bt::Var<SharedKnockbackType> knockbackType{KnockbackType::Custom};
  bt::Var<bt::SharedVector3> direction;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("force", force);
    v("knockbackType", knockbackType);
    v("direction", direction);
  }
};

class ToggleKnockback : public GameAction {
 public:
  bt::Var<bt::SharedBool> active;
  bt::Var<bt::SharedFloat> drag;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("active", active);
    v("drag", drag);
  }
};

class ApplyHealthMultiplier : public GameAction {
 public:
  bt::Var<bt::SharedInt> input, modifiedOutput;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("input", input);
    v("modifiedOutput", modifiedOutput);
  }
};

class AlertNearbyEnemies : public GameAction {
 public:
  bool alertOnlyOnce = true;
  int alertLayer = 12;  // the enemies' layer; authored, not read
  bool useDefaultAlertRange = true;
  float customAlertRange = 0;
  bt::Var<bt::SharedGameObject> alertThreat;
  bool _alerted = false;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("alertOnlyOnce", alertOnlyOnce);
    v("alertLayer", alertLayer);
    v("useDefaultAlertRange", useDefaultAlertRange);
    v("customAlertRange", customAlertRange);
    v("alertThreat", alertThreat);
  }
};

// (coinDropMultiplier x floor(floor / levelIncrement) + 1) x baseCoinDrop
// coins at the holder; an increment of 0 or less counts no floor steps.
class DropCurrency : public GameAction {
 public:
  bt::Var<bt::SharedInt> baseCoinDrop, levelIncrement;
  bt::Var<bt::SharedFloat> coinDropMultiplier;
  // The floor registry, whose links reach the drops.
  platform::Ref<qv::EnemyController> _enemyController;
  platform::Ref<qv::LevelController> _levelController;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("baseCoinDrop", baseCoinDrop);
    v("levelIncrement", levelIncrement);
    v("coinDropMultiplier", coinDropMultiplier);
  }

 private:
  bool warned_ = false;
};

class DropHealth : public GameAction {
 public:
  platform::Ref<qv::EnemyController> _enemyController;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V&) {}
};

// One prop-drop draw per tick: on a miss no part is thrown.
class DropProps : public GameAction {
 public:
  bt::Var<SharedDroppableProps> props;
  bt::Var<bt::SharedBool> changeMaterialOnDeath;
  bt::Var<bt::SharedGameObject> fromObject;
  bt::Var<SharedProjectile> projectile;
  bt::Var<bt::SharedBool> fromExplosion;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("props", props);
    v("changeMaterialOnDeath", changeMaterialOnDeath);
    v("fromObject", fromObject);
    v("projectile", projectile);
    v("fromExplosion", fromExplosion);
  }
};

// An empty selection, or a method outside the two, creates nothing.
class SpawnGameObjectsWithExplosion : public bt::Action {
 public:
  bt::Var<SharedSpawnMethod> spawnMethod;
  bt::Var<bt::SharedGameObjectList> spawnSelection;
  bt::Var<bt::SharedInt> randomAmount;
  bt::Var<bt::SharedFloat> spread, explosionForce;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("spawnMethod", spawnMethod);
    v("spawnSelection", spawnSelection);
    v("randomAmount", randomAmount);
    v("spread", spread);
    v("explosionForce", explosionForce);
  }
};

class SpawnParticlesLinearAttractor : public bt::Action {
 public:
  bt::Var<SharedParticleAttractorLinear> particleAttractorLinear;
  bt::Var<bt::SharedInt> amount;
  bt::Var<bt::SharedGameObject> attractorTarget;
  platform::Ref<ParticleAttractorLinear> _particle;
  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("particleAttractorLinear", particleAttractorLinear);
    v("amount", amount);
    v("attractorTarget", attractorTarget);
  }
};

void RegisterDamageTasks(bt::TaskRegistry& tasks);

}  // namespace qv
