#pragma once
// The base of every enemy, boss and boss segment: kind, scaled health and
// coins, knock-back and slow-down, and the hero's targeting answers. The
// hit intake and the deaths belong to each family.
#include "core/BigValue.h"
#include "core/GameBehaviour.h"
#include "enemies/EnemyArtSettings.h"
#include "enemies/EnemyLinks.h"
#include "enemies/EnemySettings.h"
#include "player/EnemyType.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "player/EnemyTarget.h"
#include "player/RagDollController.h"
#include "toolkit/Event.h"
#include "toolkit/MaterialSwapper.h"

namespace platform {
class GameObject;
}  // namespace platform

namespace qv {

class EnemyController;
class EnemyHealthBarController;
class HealthBar;
class IDamageable;
class PlayerInstance;
class Projectile;

class EnemyBase : public EnemyTarget {
 public:
  float knockbackSensitivity = 100;  // percent of force and duration; 0 or less: none
  float collisionKnockBack = 2;
  platform::Vector2 healthBarOffset{0, 100};
  platform::Vector2 healthBarSize{200, 30};
  bool overrideHealthDrop = false;
  float healthPackDropRate = 0;
  BigValue droppedCurrency = 10;
  bool isIgnorable = false;  // not counted for clearing the floor
  platform::Ref<platform::Rigidbody> rigidbody;
  platform::Ref<platform::Animator> animator;
  std::vector<platform::Ref<platform::Renderer>> enemyRenderers;
  platform::Ref<RagDollController> ragDollController;  // takes over the body at death
  bool useNavMesh = false;
  bool useRagdoll = true;
  platform::Ref<platform::NavMeshAgent> navMeshAgent;
  Event<int> OnHit;  // the damage actually taken
  // Kicked up while the enemy lives; its emission goes off at death.
  platform::Ref<platform::ParticleSystem> dustClouds;
  bool overrideOnHitSettings = false;
  OnHitSettings onHitSettings;
  // A prepared set of death looks, used instead of the one death material.
  bool useDeathMaterialSwapper = false;
  std::optional<MaterialSwapper> deathMaterialSwapper;
  bool changeMaterialOnDeath = true;
  bool overrideDeathMaterial = false;
  std::shared_ptr<platform::Material> deathMaterial;
  float moveSpeed = 8;
  float moveAcceleration = 10;
  float moveAngularSpeed = 360;
  int priority = 1;
  float ringSize = 2;
  float targetHeight = 5;
  bool isTargetable = true;
  float slowdownParticleScale = 1;
  platform::Vector3 deathAnimationOffset;

  // Run state.
  int maxHealth = 0;
  bool forceWait = false;
  bool isActive = false;
  platform::Vector3 knockBackVelocity;
  platform::RoutineHandle knockBackRoutine;
  int slowDowns = 0;
  bool isSlowedDown = false;
  platform::Ref<platform::GameObject> activeSlowdownParticle;
  bool disableKnockback = false;
  // Each renderer's own materials, restored after a hit flash.
  std::vector<std::vector<std::shared_ptr<platform::Material>>> oldMats;
  platform::RoutineHandle hitFlashRoutine;
  platform::Ref<EnemyHealthBarController> enemyHealthBarController;
  platform::Ref<HealthBar> enemyHealthBar;
  platform::Ref<platform::RectTransform> enemyHealthBarTrans;
  // Set by the registry before initialisation; its links answer the
  // enemy's questions (neutral answers without one).
  platform::Ref<EnemyController> registry;
  platform::Ref<PlayerInstance> target;

  // --- targeting ---
  int Priority() const final { return priority; }
  float TargetHeight() const final { return targetHeight; }
  float RingSize() const final { return ringSize; }
  bool IsTargetable() const final { return isTargetable && alive; }
  platform::Vector3 GetPosition() const final;

  // A tree-driven boss keeps its health as given.
  virtual bool KeepsUnscaledHealth() const { return false; }

  virtual void SetTarget(PlayerInstance* hero);

  // --- family operations; the base does nothing ---
  virtual void Die(platform::GameObject* /*from*/, const Projectile* /*projectile*/,
                   bool /*fromExplosion*/) {}
  // A neighbour was hurt; the tree family hears it as its alert event.
  virtual void OnAlerted(platform::GameObject* /*sender*/, platform::GameObject* /*threat*/) {}

  // --- revive push ---
  void RevivePushBack(platform::Vector3 force) override;

  // --- feedback ---
  void CreateDamagePopup(int damage, bool critical);
  void HitFlash();
  // Ends a running flash with the renderers' own materials back on.
  void EndHitFlash();
  void ApplyDeathMaterial();
  // Tells the health bar (when there is one).
  void HealthChanged(bool shouldCheckActive);
  void RemoveHealthBar();

  // --- boss death ---
  // Begins the boss-death cinematic on the hub when this is the last boss.
  void HandleBossDeath(bool forceActivate, platform::Transform* overrideTransform);

  // --- health and coins ---
  void SetHealth(int h) override;
  int CalculateModifiedHealth(int h) const;
  void ChangeHealth(int change);
  void SetCoin(const BigValue& currency);

  // --- knock-back ---
  bool CanKnockback() const { return alive && !disableKnockback && knockbackSensitivity > 0; }
  void KnockbackFromPosition(platform::Vector3 position) override;
  void KnockBack(platform::Vector3 force);
  // The length the running (or last) knock-back was given.
  float knockBackDuration = 0;

  // --- slow-down ---
  virtual float slowdownTarget() const;
  virtual void SetSlowdownTarget(float speed);
  void TrySlowDown(float amount, float duration, float durationDecrease, int slowdownParticle) override;
  void DisableActiveSlowdownParticle();
  void ReturnSlowdownParticleToPool();

  void InitializeNavAgent();
  const EnemySettings& Settings() const;
  const EnemyLinks& Links() const;
  const EnemyArtSettings* Art() const;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("knockbackSensitivity", knockbackSensitivity);
    v("collisionKnockBack", collisionKnockBack);
    v("health", health);
    v("healthBarOffset", healthBarOffset);
    v("healthBarSize", healthBarSize);
    v("overrideHealthDrop", overrideHealthDrop);
    v("healthPackDropRate", healthPackDropRate);
    v("droppedCurrency", droppedCurrency);
    v("isIgnorable", isIgnorable);
    v("rigidbody", rigidbody);
    v("animator", animator);
    v("enemyRenderers", enemyRenderers);
    v("ragDollController", ragDollController);
    v("useNavMesh", useNavMesh);
    v("useRagdoll", useRagdoll);
    v("navMeshAgent", navMeshAgent);
    v("dustClouds", dustClouds);
    v("overrideOnHitSettings", overrideOnHitSettings);
    v("onHitSettings", onHitSettings);
    v("useDeathMaterialSwapper", useDeathMaterialSwapper);
    v("deathMaterialSwapper", deathMaterialSwapper);
    v("changeMaterialOnDeath", changeMaterialOnDeath);
    v("overrideDeathMaterial", overrideDeathMaterial);
    v("deathMaterial", deathMaterial);
    v("deathAnimationOffset", deathAnimationOffset);
    v("moveSpeed", moveSpeed);
    v("moveAcceleration", moveAcceleration);
    v("moveAngularSpeed", moveAngularSpeed);
    v("priority", priority);
    v("ringSize", ringSize);
    v("targetHeight", targetHeight);
    v("isTargetable", isTargetable);
    v("slowdownParticleScale", slowdownParticleScale);
  }

 protected:
  void OnInitialize() override;
  void OnDestroy() override;
  platform::Routine KnockBackRoutine(float duration);
  virtual platform::Routine DoSlowDown(float amount, float duration, int slowdownParticle);
  virtual platform::Routine ReviveKnockback(platform::Vector3 direction);
  platform::Routine HitFlashRoutine();

};

}  // namespace qv
