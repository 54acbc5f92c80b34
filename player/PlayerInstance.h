#pragma once
// The hero the player steers: moves with the stick each physics step, turns
// its model toward its facing, takes hits through a cooldown and the
// barely-survive rule, and dies when its health runs out.
#include <functional>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/time/DateTime.h"
#include "player/HitData.h"
#include "player/IDamageable.h"
#include "run/ITargetable.h"
#include "player/PizzazzOnEvent.h"
#include "player/RagDollController.h"
#include "toolkit/MaterialToonyBlock.h"
#include "toolkit/TypedEvents.h"

namespace platform {
struct AnimationEventRecord;
}  // namespace platform

namespace qv {

class JoyStick;
class PlayerController;
class DamageTileBase;

enum class PermanentUpgradeType : int;

class PlayerInstance : public GameBehaviour, public IDamageable {
  PLATFORM_COMPONENT(PlayerInstance)

 public:
  static constexpr int kHeroLayer = 11;

  // --- authored ---
  int healPercentage = 30;
  float movementSpeed = 9.25f;
  float rotationSpeed = 0.3f;
  float maxRange = 2.5f;
  float dotYOffset = -1;
  float hitCooldown = 0.5f;
  std::string isMovingParam = "IsMoving";
  std::string forwardVelocityParam = "VelocityForward";
  std::string sidewayVelocityParam = "VelocitySideways";
  std::string animationRunSpeedParam = "MoveSpeedMultiplier";
  std::string fireParameter = "Fire";
  std::string cheerAnimation = "Player_Cheer";
  float cheerAnimationDuration = 2.7f;
  float minRunSpeedMagnitude = 0.01f;
  bool cheerRotationEnabled = true;
  float cheerRotationDuration = 0.2f;
  bool overrideInvincible = false;
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::Rigidbody> body;
  platform::Ref<platform::Collider> bodyCollider;
  platform::Ref<platform::Transform> playerVisuals;
  // Wears the equipped items (initialised with the hero).
  platform::Ref<GameBehaviour> sockets;
  platform::Ref<platform::Transform> shootFrom;  // the muzzle point
  platform::Ref<RagDollController> ragDollController;
  platform::Ref<platform::GameObject> reviveSequence;  // the ReviveSequence template
  platform::Ref<platform::ParticleSystem> invincibleParticles;
  bool clearInvincibleParticles = false;
  // The animation layer of the aiming pose, weighted in while a target is held.
  int fireIdleLayer = 1;
  PizzazzOnEvent collisionEffects;
  PizzazzOnEvent hitEffects;
  PizzazzOnEvent deathEffects;
  PizzazzOnEvent healEffects;
  PizzazzOnEvent walkEffects;
  // The renderers of the model that flash when a hit is taken, and the look they flash to.
  std::vector<platform::Ref<platform::Renderer>> renderers;
  MaterialToonyBlock hitProp;
  // Dust kicked up while running; restarted clean at each floor start.
  platform::Ref<platform::ParticleSystem> dustParticles;

  // --- run state ---
  int health = 0;
  int maxHealth = 0;
  bool isAlive = true;
  bool canMove = true;
  bool invincible = false;
  float currentHitCooldown = 0;
  ITargetable* currentTarget = nullptr;
  platform::Vector3 targetRotation{0, 0, 0};
  platform::Vector3 startPosition{0, 0, 0};
  platform::DateTime lastSurvivalTime;
  float currencyMultiplier = 1;
  float lifestealPercentage = 0;
  bool wasMoving = false;
  std::string causeOfDeath = "None";
  HitData _lastHit;
  platform::Ref<platform::GameObject> _lastHitObject;
  platform::RoutineHandle followRagdollRoutine;
  // The hit-flash look, built from hitProp at initialisation.
  platform::MaterialPropertyBlock materialProperty;
  platform::RoutineHandle hitFlashRoutine;

  // --- in-run upgrade state the damage path and the death consult ---
  bool haveSecondChance = false;
  float bulletProofBlockChance = 0;
  bool bubbleShieldActive = false;
  float damageReductionPercentage = 0;
  ActionEvent OnBulletProofActivated;
  ActionEvent OnBulletProofDeActivated;

  // The stick and the controller, set by the player controller.
  platform::Ref<JoyStick> joystick;
  platform::Ref<PlayerController> playerController;
  // The device's local clock; tests pin it.
  std::function<platform::DateTime()> localNow = [] { return platform::DateTime::Now(); };

  // --- IDamageable ---
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return maxHealth; }
  bool IsAlive() const override { return isAlive; }
  void ReceiveHitProjectile(ProjectileBase* projectileObject,
                            const Projectile& projectileData) override;
  void ReceiveHitOther(platform::GameObject* instigator, platform::GameObject* hitObject,
                       Damage damage) override;
  void TakeDamage(Damage damage) override;
  void Heal(Damage damage) override;
  void Die() override;

  void DoDamage(platform::GameObject* hitBy, platform::Vector3 hitPosition, int damage,
                bool fromProjectile);
  void DoDamage(DamageTileBase* hitBy, platform::Vector3 hitPosition, int damage);
  void Collision(platform::Collider& other);

  void HealPlayer(int amount, bool visualize);
  void HealPercentage(float fraction);
  void ResetHealth();
  void SetHealth(int newHealth, int newMaxHealth);
  void ProcessUpgrade(PermanentUpgradeType type, int level, float value);
  void SetMove(bool toggle);
  bool Invincible() const { return overrideInvincible || invincible; }
  void Invincible(bool value) {
    if (!overrideInvincible) invincible = value;
  }
  float Celebrate();
  float GetCurrencyMultiplier() const { return currencyMultiplier; }
  const std::string& GetCauseOfDeath() const { return causeOfDeath; }
  float GetLifeSteal() const { return lifestealPercentage; }
  void LevelStart();
  // Aims at the nearest visible enemy (else a destructible) and asks the
  // fire pipeline to shoot at it.
  void UpdateAttackTarget();
  bool stopToShoot() const;
  void ShootAnimation();
  // After that many real seconds the revive sequence starts, when the hero
  // and its run still exist.
  void StartReviveSequenceDelayed(float delay);
  void StartReviveSequence();
  void Revive();
  bool CheckBulletProof();
  // A footfall of the run animation: the dominant clip of a blend plays the
  // step and its dust.
  void WalkEvent(const platform::AnimationEventRecord& evt);
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "WalkEvent"; }

  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("healPercentage", healPercentage);
    v("movementSpeed", movementSpeed);
    v("rotationSpeed", rotationSpeed);
    v("maxRange", maxRange);
    v("dotYOffset", dotYOffset);
    v("hitCooldown", hitCooldown);
    v("isMovingParam", isMovingParam);
    v("forwardVelocityParam", forwardVelocityParam);
    v("sidewayVelocityParam", sidewayVelocityParam);
    v("animationRunSpeedParam", animationRunSpeedParam);
    v("fireParameter", fireParameter);
    v("cheerAnimation", cheerAnimation);
    v("cheerAnimationDuration", cheerAnimationDuration);
    v("minRunSpeedMagnitude", minRunSpeedMagnitude);
    v("cheerRotationEnabled", cheerRotationEnabled);
    v("cheerRotationDuration", cheerRotationDuration);
    v("overrideInvincible", overrideInvincible);
    v("animator", animator);
    v("body", body);
    v("bodyCollider", bodyCollider);
    v("playerVisuals", playerVisuals);
    v("shootFrom", shootFrom);
    v("ragDollController", ragDollController);
    v("reviveSequence", reviveSequence);
    v("invincibleParticles", invincibleParticles);
    v("clearInvincibleParticles", clearInvincibleParticles);
    v("sockets", sockets);
    // The template wires these to the bullet-proof look.
    v("OnBulletProofActivated", OnBulletProofActivated);
    v("OnBulletProofDeActivated", OnBulletProofDeActivated);
    v("fireIdleLayer", fireIdleLayer);
    v("collisionEffects", collisionEffects);
    v("hitEffects", hitEffects);
    v("deathEffects", deathEffects);
    v("healEffects", healEffects);
    v("walkEffects", walkEffects);
    v("renderers", renderers);
    v("hitProp", hitProp);
    v("dustParticles", dustParticles);
  }

 protected:
  void OnInitialize() override;

 private:
  void RaiseHealthChanged();
  // The damage or heal number over the hero's bar, in the art settings' colour.
  void ShowHealthText(const std::string& text, bool heal);
  void Death(int onLayer, platform::Vector3 hitPosition);
  platform::Routine DeathRoutine();
  platform::Routine CheerRoutine();
  platform::Routine InvincibleFor(float seconds);
  platform::Routine FollowRagdoll();
  platform::Routine HitFlash();
  platform::Routine ClearDustNextFrame();
  void SetHitLook(bool on);
  // The armature's place under the model, taken back at the revive.
  platform::Vector3 armatureLocalPosition_{0, 0, 0};
  platform::Quaternion armatureLocalRotation_ = platform::Quaternion::identity();
  void HideDirectionDot();
  // A hero found off the floor's walkable area is put back on its nearest point.
  void KeepOnFloor();
  bool StickActive() const;
  platform::Vector2 StickDirection() const;
  bool listening_ = false;
};

// The hero's contact trigger: forwards contact enter and stay.
class PlayerCollider : public platform::Component {
  PLATFORM_COMPONENT(PlayerCollider)

 public:
  platform::Ref<PlayerInstance> player;
  void OnTriggerEnter(platform::Collider& other) override {
    if (player) player->Collision(other);
  }
  void OnTriggerStay(platform::Collider& other) override {
    if (player) player->Collision(other);
  }
  template <class V>
  void Fields(V& v) {
    v("player", player);
  }
};

}  // namespace qv
