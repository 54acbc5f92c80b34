/*
 * Keeps two kinds of data apart: public settings, which Fields lists by name for a visitor, and
 * private run state, which outside code reads through const accessors. Control enters from two
 * sides, the overridden boss hooks and the public attack steps that animations call, and both work
 * on the same private state. An attack's target points, markers, thrown object and jump tween are
 * therefore members, since they must last from one callback to the next.
 */
#pragma once
// The titan: a heavy boss that keeps turning toward the hero and, at
// intervals its health curve sets, stomps around itself, throws an object
// where the hero stood, or jumps next to the hero. Its attack animations
// call back at the moments that matter; each attack ends in its last call.
#include <memory>
#include <string>
#include <vector>

#include "enemies/Boss.h"
#include "enemies/EnemyGrenade.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"
#include "player/Indicator.h"
#include "player/PizzazzOnEvent.h"

namespace qv {

// TOTAL counts the real attacks, 0 to 2, and also stands for no attack yet in _lastAttack. A new
// attack goes before it, and TOTAL's number must rise with it.
enum class TitanBossAttack : int { FOOT_STOMP = 0, OBJECT_THROW = 1, JUMP = 2, TOTAL = 3 };
enum class TitanState : int { IDLE = 0, CHASING = 1, ATTACKING = 2 };

class TitanBoss : public Boss {
  PLATFORM_COMPONENT(TitanBoss)

 public:
  platform::AnimationCurve timeBetweenAttacksGraph;
  platform::Ref<Indicator> jumpAreaIndicatorPrefab;
  platform::Ref<Indicator> stompAreaIndicatorPrefab;
  platform::Ref<Indicator> throwAreaIndicatorPrefab;
  float rotationSpeed = 180;
  float stompSpeedMultiplier = 1;
  float stompRadius = 5;
  float stompIndicatorFadeDuration = 1.5f;
  float stompIndicatorStartAlpha = 0.3f;
  float stompIndicatorEndAlpha = 0.5f;
  float throwSpeedMultiplier = 1;
  // By its type the list may be empty or hold references whose object is gone, so a picked entry
  // needs a check before use.
  std::vector<platform::Ref<EnemyGrenade>> throwablePrefabList;
  platform::Ref<platform::Transform> throwableSpawnPos;
  float throwableArea = 5;
  float throwIndicatorStartAlpha = 0.3f;
  float throwIndicatorEndAlpha = 0.5f;
  float throwIndicatorFadeDuration = 0.2f;
  float jumpTime = 1;
  float jumpPower = 3;
  float jumpLandingAOE = 3;
  float jumpIndicatorStartAlpha = 0.3f;
  float jumpIndicatorEndAlpha = 1;
  bool lockRotationWhenJumping = false;
  // These four names are settings listed in Fields, so another set of parameter names needs new
  // data and no new code.
  std::string chaseParameter = "Chase";
  std::string jumpParameter = "Jump";
  std::string throwParameter = "Throw";
  std::string stompParameter = "Stomp";
  bool testing = false;
  TitanBossAttack forceAttackState = TitanBossAttack::FOOT_STOMP;
  PizzazzOnEvent jumpEffects;
  PizzazzOnEvent stompEffects;

  // A layer number, not a mask. As a mask for a physics query it would be 1 << 11 = 2048.
  static constexpr int kPlayerLayer = 11;
  static constexpr float kSafePositionRange = 10;
  // Longer than any authored attack animation.
  static constexpr float kAttackTimeout = 10;

  // Hands out the inherited health as it stands, not a share of the maximum.
  int GetBossHealth() const override { return health; }
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;
  void HandleAttack() override;
  void OnContact(const platform::Collision& contact) override;

  // Called by the attack animations at their key frames.
  void DoFootStompDamage();
  void JumpLaunch();
  void DoJumpStomp();
  void SpawnThrowable();
  void OnAimThrow();
  void ReleaseThrowable();
  // The argument's type is erased in the std::any, and std::any_cast matches exact types without
  // converting. An int sent where a float is expected does not arrive as a float.
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

  // Takes the point by value and is const, so neither the caller's point nor the boss changes; use
  // the returned point.
  platform::Vector3 GetSafePosition(platform::Vector3 targetPos) const;
  // Seconds to the next attack at the current health (full health when the
  // maximum is not set).
  float TimeToNextAttack() const;
  void SetTitanState(TitanState state, bool force = false);

  TitanState currentState() const { return _currentState; }
  float nextAttackTime() const { return _nextAttackTime; }
  bool allowRotation() const { return _allowRotation; }
  platform::Vector3 jumpTarget() const { return _jumpTarget; }
  platform::Vector3 throwPos() const { return _throwPos; }
  // This getter and the three marker getters below return whatever the reference holds now, which
  // may be null, so check before use.
  EnemyGrenade* throwableObject() const { return _throwableObject.get(); }
  Indicator* jumpIndicator() const { return _jumpIndicator.get(); }
  Indicator* stompIndicator() const { return _stompIndicator.get(); }
  Indicator* throwIndicator() const { return _throwIndicator.get(); }
  int stompDamage() const { return _stompDamage; }
  int throwableDamage() const { return _throwableDamage; }
  int jumpLandDamage() const { return _jumpLandDamage; }
  // Returns a reference to the member itself, which shows another tween once the member is
  // reassigned. Copy the pointer to hold on to one particular tween.
  const std::shared_ptr<platform::Tween>& jumpTween() const { return _jumpTween; }
  // The attack the last cast chose (TOTAL before any).
  TitanBossAttack lastAttack() const { return _lastAttack; }

  // Takes any callable as visitor, so one list serves every use of the settings. A setting left
  // out here stays unknown to visitors, and the quoted name does not follow when a member is
  // renamed.
  template <class V>
  void Fields(V& v) {
    // Without this call a visitor would miss the settings inherited from Boss.
    Boss::Fields(v);
    v("timeBetweenAttacksGraph", timeBetweenAttacksGraph);
    v("jumpAreaIndicatorPrefab", jumpAreaIndicatorPrefab);
    v("stompAreaIndicatorPrefab", stompAreaIndicatorPrefab);
    v("throwAreaIndicatorPrefab", throwAreaIndicatorPrefab);
    v("rotationSpeed", rotationSpeed);
    v("stompSpeedMultiplier", stompSpeedMultiplier);
    v("stompRadius", stompRadius);
    v("stompIndicatorFadeDuration", stompIndicatorFadeDuration);
    v("stompIndicatorStartAlpha", stompIndicatorStartAlpha);
    v("stompIndicatorEndAlpha", stompIndicatorEndAlpha);
    v("throwSpeedMultiplier", throwSpeedMultiplier);
    v("throwablePrefabList", throwablePrefabList);
    v("throwableSpawnPos", throwableSpawnPos);
    v("throwableArea", throwableArea);
    v("throwIndicatorStartAlpha", throwIndicatorStartAlpha);
    v("throwIndicatorEndAlpha", throwIndicatorEndAlpha);
    v("throwIndicatorFadeDuration", throwIndicatorFadeDuration);
    v("jumpTime", jumpTime);
    v("jumpPower", jumpPower);
    v("jumpLandingAOE", jumpLandingAOE);
    v("jumpIndicatorStartAlpha", jumpIndicatorStartAlpha);
    v("jumpIndicatorEndAlpha", jumpIndicatorEndAlpha);
    v("lockRotationWhenJumping", lockRotationWhenJumping);
    v("chaseParameter", chaseParameter);
    v("jumpParameter", jumpParameter);
    v("throwParameter", throwParameter);
    v("stompParameter", stompParameter);
    v("testing", testing);
    v("forceAttackState", forceAttackState);
    v("jumpEffects", jumpEffects);
    v("stompEffects", stompEffects);
  }

 protected:
  void OnInitialize() override;

 private:
  void Cast(TitanBossAttack attack);
  void DamageHeroWithin(float radius, int damage);
  Indicator* MakeMarker(const platform::Ref<Indicator>& prefab);
  void SetFlag(const std::string& name, bool value);
  // A plain vector cannot say that there is no hero; code that must know asks Hero() and tests the
  // pointer.
  platform::Vector3 HeroPosition() const;
  PlayerInstance* Hero() const;

  float _nextAttackTime = 0;
  float _attackTime = 0;  // seconds in the current attack
  TitanState _currentState = TitanState::IDLE;
  TitanBossAttack _lastAttack = TitanBossAttack::TOTAL;
  platform::Ref<EnemyGrenade> _throwableObject;
  platform::Ref<Indicator> _jumpIndicator;
  platform::Ref<Indicator> _stompIndicator;
  platform::Ref<Indicator> _throwIndicator;
  // Starts true, so turning is allowed before the first attack.
  bool _allowRotation = true;
  // Not listed in Fields, so unlike jumpTime it cannot be set from data.
  float _jumpBaseTime = 0.75f;
  platform::Vector3 _jumpTarget;
  platform::Vector3 _throwPos;
  // The three damages start at 0 and are not in Fields, so they have to be filled in by code
  // before an attack can hurt.
  int _stompDamage = 0;
  int _throwableDamage = 0;
  int _jumpLandDamage = 0;
  // Ownership is shared: clearing this pointer destroys the tween only when nothing else holds it.
  std::shared_ptr<platform::Tween> _jumpTween;
};

}  // namespace qv
