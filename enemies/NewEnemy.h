#pragma once
// The enemy whose behaviour is its behaviour tree. It takes hits, keeps its
// health, alerts its neighbours, dies once and becomes a ragdoll; what it
// does in between is the tree's, fed through four tree events:
// "OnHitEvent", "OnDamageReceivedEvent", "OnAlertedEvent" and "OnDeathEvent".
#include <memory>
#include <string_view>

#include "enemies/EnemyBase.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/HitData.h"
#include "player/IDamageable.h"

namespace qv {

// How an enemy that does not walk the navigation mesh is put on the floor.
struct GroundSettings {
  static constexpr int kFloorLayer = 17;
  float rayDistance = 5;
  int groundLayer = platform::LayerMask::GetMask({kFloorLayer});

  GroundSettings() = default;
  GroundSettings(float rayDistance, int groundLayer) : rayDistance(rayDistance), groundLayer(groundLayer) {}
  static GroundSettings Default() { return GroundSettings(5, platform::LayerMask::GetMask({kFloorLayer})); }

  template <class V>
  void Fields(V& v) {
    v("rayDistance", rayDistance);
    v("groundLayer", groundLayer);
  }
};

class NewEnemy : public EnemyBase, public IDamageable {
  PLATFORM_COMPONENT(NewEnemy)

 public:
  platform::Ref<platform::BehaviorTree> _behaviorTree;
  platform::Ref<platform::Collider> mainCollider;
  GroundSettings manualGroundSettings = GroundSettings::Default();
  bool disableLiveRagdollCollision = false;
  bool alertOnlyOnce = true;
  bool useDefaultAlertRange = true;
  float customAlertRange = 0;

  // Run state.
  HitData _lastHitData;
  bool _died = false;
  bool _alerted = false;

  // While set, hits reach the tree as "OnHitEvent" but do no damage.
  bool BlockAllDamage() const { return blockAllDamage_; }
  void SetBlockAllDamage(bool block) { blockAllDamage_ = block; }
  // The tree component (the authored one, else the one on this object).
  platform::BehaviorTree* BehaviorTree() const;

  // --- IDamageable ---
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return maxHealth; }
  void SetCurrentHealth(int h) { health = h; }
  void SetMaxHealth(int h) { maxHealth = h; }
  bool IsAlive() const override { return health > 0; }
  void ReceiveHitProjectile(ProjectileBase* projectileObject, const Projectile& projectileData) override;
  void ReceiveHitOther(platform::GameObject* instigator, platform::GameObject* hitObject, Damage damage) override;
  void TakeDamage(Damage damage) override;
  void Heal(Damage damage) override;
  // The death, at most once.
  void Die() override;

  IDamageable* Damageable() override { return this; }
  // The classic death's form is not this family's: a tree enemy dies only
  // through Die().
  void Die(platform::GameObject*, const Projectile*, bool) override {}
  // A classic neighbour was hurt.
  void OnAlerted(platform::GameObject* sender, platform::GameObject* threat) override {
    SendOnAlertedToBehaviorTree(sender, threat);
  }

  void AlertNearbyEnemies(platform::GameObject* alertThreat);
  void SendOnAlertedToBehaviorTree(platform::GameObject* sender, platform::GameObject* threat);
  void SendOnHitToBehaviorTree();
  void SendOnDamageReceivedToBehaviorTree();
  bool CanAlert() const;
  void SetBehaviorTreeVariable(std::string_view name, std::shared_ptr<platform::bt::Variable> variable);
  // The enemy hits itself for its whole health.
  void Suicide();

  template <class V>
  void Fields(V& v) {
    EnemyBase::Fields(v);
    v("BlockAllDamage", blockAllDamage_);
    v("_behaviorTree", _behaviorTree);
    v("mainCollider", mainCollider);
    v("manualGroundSettings", manualGroundSettings);
    v("disableLiveRagdollCollision", disableLiveRagdollCollision);
    v("alertOnlyOnce", alertOnlyOnce);
    v("useDefaultAlertRange", useDefaultAlertRange);
    v("customAlertRange", customAlertRange);
  }

 protected:
  void OnInitialize() override;
  void Ground();
  // Each ragdoll collider is a trigger exactly when on is false.
  void SetRagdollCollision(bool on);
  void EnterRagdoll();

 private:
  bool blockAllDamage_ = false;
};

}  // namespace qv
