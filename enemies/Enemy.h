/*
 * Declares the tunable values, run state and hooks of an enemy. Update, FixedUpdate and
 * OnCollisionEnter each pass to a virtual method that a subclass can replace. State changes go
 * through SetState, and two routine handles keep the pending change apart from the running state.
 * Fields lists the authored values, while the run state is left out.
 */
#pragma once
// The classic enemy: a small state machine (idle, walking, attacking) on
// timed routines. It notices the hero, wanders until then, chases it on the
// navigation mesh, hurts it on contact, takes shots with critical hits,
// alerts its neighbours once, and at death drops its props and leaves its
// body to its ragdoll.
#include <string>
#include <vector>

#include "enemies/DroppableProps.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyOverrides.h"
#include "platform/anim/Animator.h"
#include "platform/math/Vector3.h"
#include "toolkit/MinMaxFloat.h"

namespace platform {
class Collision;
}

namespace qv {

class DroppableProps;
class LevelController;

enum class EnemyState : int { idle = 0, walking = 1, attacking = 2 };

class Enemy : public EnemyBase {
  PLATFORM_COMPONENT(Enemy)

 public:
  // Authored before setup; OnInitialize replaces it and attackDamage with scaled values.
  int collisionDamage = 1;
  int attackDamage = 0;
  float attackSpeed = 1;
  // Tested at twice its value, as is attackRange: 10 here means chasing below 20 units. At 0 the
  // enemy wanders instead of chasing.
  float chaseRange = 0;
  float attackRange = 50;
  float randomAttackOffset = 1;
  bool overrideHitTolerance = false;
  bool overrideActiveRange = false;
  // Takes the place of the shared enemyRange when overrideActiveRange is set.
  float activeRange = 10;
  int maxHitTolerance = 0;
  // When off, SetStateRoutine still waits and patrols, then ends without changing currentState.
  bool useAIStates = false;
  float reactionTime = 2;
  // x is the lowest and y the highest number of seconds added to reactionTime; negative values
  // shorten the wait.
  platform::Vector2 reactionTimeRandomOffset{0, 0};
  MinMaxFloat randomPositionRange{1, 5};
  MinMaxFloat randomIdleStayTime{0.5f, 2};
  // When set, DoIdle skips its wait each time it runs.
  bool ignoreFirstIdle = false;
  // These four names are looked up before use, so an animator that lacks one is simply not asked
  // for it.
  std::string walkParameter = "Walk";
  std::string attackParameter = "Attack";
  std::string hitParameter = "Hit";
  std::string attackSpeedParameter = "AttackSpeed";
  PizzazzOnEvent collisionEffects;
  PizzazzOnEvent deathEffects;
  std::vector<platform::Ref<DroppableProps>> droppablePropsList;

  // Run state.
  EnemyState currentState = EnemyState::idle;
  platform::Vector3 targetPosition;
  platform::Ref<LevelController> levelController;
  // The running idle, walking or attacking routine; SetStateRoutine stops it before it starts the
  // next.
  platform::RoutineHandle currentStateRoutine;
  // The waiting change, kept apart so that stopping the old state can't cancel it.
  platform::RoutineHandle setStateRoutine;
  int myHitTolerance = 0;
  bool isKnockback = false;
  // Once true, hits on this enemy no longer alert others; being alerted by a classic neighbour
  // sets it too.
  bool alertedEnemies = false;
  int layer = 9;

  bool inAttackRange() const;
  bool inChaseRange() const;
  bool CheckForPlayerInRange() const;
  void AlertNearbyEnemies();
  void AlertEnemy();
  void SetAttackDamage(int damage);
  void SetCollisionDamage(int damage);
  int AdjustDamage(int value) const;
  void ProcessStatOverrides(const EnemyStatOverrides& overrides);
  bool AnimatorContains(const std::string& name) const;
  // Shows or hides every renderer of enemyRenderers.
  void ToggleRenderers(bool state);
  void CheckForPropDrop(platform::GameObject* fromObject, const Projectile* projectile,
                        bool fromExplosion);

  void SetTarget(PlayerInstance* hero) override;
  void Hit(platform::GameObject* obj, const Projectile& projectile, platform::Vector3 position) override;
  void DoDamage(int damage, platform::GameObject* from, bool fromExplosion) override;
  void DoDamage(const Projectile& projectile, platform::GameObject* from) override;
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;
  void RevivePushBack(platform::Vector3 force) override;

  virtual void OnFrame();
  virtual void OnPhysicsStep();
  // Runs on physics steps outside a forced wait or knock-back; empty here for subclasses to fill.
  virtual void HandleFixedUpdate() {}
  virtual void HandleAttack();
  void SetState(EnemyState newState);
  virtual platform::Vector3 GetTargetPosition() const;
  virtual platform::Vector3 GetRandomPosition() const;
  virtual void OnContact(const platform::Collision& contact);
  // Whether touching this body hurts the hero now.
  virtual bool HurtsOnContact() const { return alive; }
  // A dead body reports 0, so touching it costs the hero nothing.
  int ContactDamage() const override { return HurtsOnContact() ? collisionDamage : 0; }
  void PatrolNearby();

  void Update() override { OnFrame(); }
  void FixedUpdate() override { OnPhysicsStep(); }
  void OnCollisionEnter(const platform::Collision& contact) override { OnContact(contact); }

  template <class V>
  void Fields(V& v) {
    EnemyBase::Fields(v);
    v("collisionDamage", collisionDamage);
    v("attackDamage", attackDamage);
    v("attackSpeed", attackSpeed);
    v("chaseRange", chaseRange);
    v("attackRange", attackRange);
    v("randomAttackOffset", randomAttackOffset);
    v("overrideHitTolerance", overrideHitTolerance);
    v("overrideActiveRange", overrideActiveRange);
    v("activeRange", activeRange);
    v("maxHitTolerance", maxHitTolerance);
    v("useAIStates", useAIStates);
    v("reactionTime", reactionTime);
    v("reactionTimeRandomOffset", reactionTimeRandomOffset);
    v("randomPositionRange", randomPositionRange);
    v("randomIdleStayTime", randomIdleStayTime);
    v("ignoreFirstIdle", ignoreFirstIdle);
    v("walkParameter", walkParameter);
    v("attackParameter", attackParameter);
    v("hitParameter", hitParameter);
    v("attackSpeedParameter", attackSpeedParameter);
    v("collisionEffects", collisionEffects);
    v("deathEffects", deathEffects);
    v("droppablePropsList", droppablePropsList);
  }

 protected:
  void OnInitialize() override;
  bool AgentReady() const;
  platform::Routine SetStateRoutine(EnemyState newState);
  platform::Routine DoIdle();
  platform::Routine DoWalking();
  platform::Routine DoAttacking();
  platform::Routine ReviveKnockback(platform::Vector3 force) override;
  // Lowers health without acting on death; both DoDamage callers check for that next.
  void TakeHit(int damage, bool critical);
  void DropProps(platform::GameObject* fromObject, const Projectile* projectile, bool fromExplosion);
  // Without a ragdoll rig the body tips away from the blow and is cleared later.
  void FallOver(platform::Vector3 from);
};

}  // namespace qv
