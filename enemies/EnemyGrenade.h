#pragma once
// Enemy explosives: a grenade lobbed on the base's arc that blows up on a
// wall, the hero or the floor and hurts only the hero and destructible walls
// in its radius, and the missile that rises, homes and then blows up the
// same way. Enemies are never hurt by them.
#include <array>
#include <functional>

#include "platform/physics/Collider.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "player/PizzazzOnEvent.h"
#include "player/ThrownProjectiles.h"

namespace qv {

class EnemyBase;

class EnemyGrenade : public Grenade {
  PLATFORM_COMPONENT(EnemyGrenade)

 public:
  static constexpr int kPlayerLayer = 11;
  static constexpr int kPlayerColliderLayer = 13;
  static constexpr int kFloorLayer = 17;

  PizzazzOnEvent spawnEffects;
  bool _isActive = false;
  std::function<void()> _storedCallback;
  std::array<platform::Collider*, 1> _playerCollider{};

  // Starts a grenade its thrower has already placed; the callback runs first
  // thing at the explosion.
  void Initialize(GameController* hub, EnemyBase* thrower, platform::Vector3 target, int grenadeDamage,
                  float grenadeArea, std::function<void()> callback);
  using Grenade::Initialize;
  // The thrower shows it in its hand.
  void OnSpawnGrenade();
  void OnContact();

  void OnTriggerEnter(platform::Collider& other) override;
  void Explode() override;

  template <class V>
  void Fields(V& v) {
    Grenade::Fields(v);
    v("spawnEffects", spawnEffects);
  }
};

class EnemyMissile : public EnemyGrenade {
  PLATFORM_COMPONENT(EnemyMissile)

 public:
  bool followsTarget = false;
  float lifetime = -1;  // 0 or less: no homing, it blows up once it has risen
  float proximityTriggerDistance = 1;
  float targetDelay = 1;
  float upwardsSpeed = 20;
  float homingSpeed = 5;
  float acceleration = 5;
  float upwardsSpread = 0.3f;
  float rotationSmoothness = 1;
  platform::Vector3 _targetPos{0, 0, 0};
  platform::Ref<platform::Transform> _target;

  void SetFollowTarget(platform::Transform* target) { _target.Reset(target); }
  void Launch(platform::Vector3 at, int damage) override;
  void FixedUpdate() override;

  template <class V>
  void Fields(V& v) {
    EnemyGrenade::Fields(v);
    v("followsTarget", followsTarget);
    v("lifetime", lifetime);
    v("proximityTriggerDistance", proximityTriggerDistance);
    v("targetDelay", targetDelay);
    v("upwardsSpeed", upwardsSpeed);
    v("homingSpeed", homingSpeed);
    v("acceleration", acceleration);
    v("upwardsSpread", upwardsSpread);
    v("rotationSmoothness", rotationSmoothness);
  }

 private:
  platform::Routine LaunchRoutine();
};

}  // namespace qv
