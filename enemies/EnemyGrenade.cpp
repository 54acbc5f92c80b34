/*
 * Carries an enemy explosive from arming to blast. Initialize stores the blast data and launches;
 * from then on a touch on an accepted layer, or for a missile the end of its own routine, applies
 * the explosion force and calls Explode. Explode runs the callback, plays the effects, damages the
 * hero and destructible walls in the radius and destroys the object. The missile changes only the
 * flight: a coroutine sets its velocity frame by frame, while FixedUpdate turns the mesh to match.
 */
#include "enemies/EnemyGrenade.h"

#include <cmath>

#include "core/SoundSettings.h"
#include "enemies/EnemyBase.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/PlayerInstance.h"
#include "run/DestructibleWallScript.h"

namespace qv {

// ---- grenade ----------------------------------------------------------------------

void EnemyGrenade::Initialize(GameController* hub, EnemyBase* thrower, platform::Vector3 target, int grenadeDamage,
                              float grenadeArea, std::function<void()> callback) {
  ProjectileBase::Initialize(hub, thrower);
  explosionRadius = grenadeArea;
  _storedCallback = std::move(callback);
  _isActive = true;
  _playerCollider.fill(nullptr);
  // Launched last: a throw with no arc blows up at once and must find its
  // callback and radius already in place.
  Launch(target, grenadeDamage);
}

void EnemyGrenade::OnSpawnGrenade() { spawnEffects.DoPizzazz(transform(), -1, true); }

// The force goes first because Explode ends by destroying this object.
void EnemyGrenade::OnContact() {
  GiveExplosionForce();
  Explode();
}

void EnemyGrenade::OnTriggerEnter(platform::Collider& other) {
  // Touches before Initialize has set _isActive are ignored, so a grenade that is only being shown
  // does not go off.
  if (!_isActive || Exploded() || !other.gameObject()) return;
  const int layer = other.gameObject()->layer();
  if (layer != kWallLayer && layer != kPlayerLayer && layer != kFloorLayer) return;
  OnContact();
}

void EnemyGrenade::Explode() {
  // Two contacts in one step, or a contact and a missile's own end: once.
  if (!BeginExplosion()) return;
  if (_storedCallback) {
    // Moved out and emptied before the call, so a callback that reaches back into this grenade
    // finds none stored.
    auto callback = std::move(_storedCallback);
    _storedCallback = nullptr;
    callback();
  }
  const platform::Vector3 at = transform()->position();
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.enemyGrenadeExplosion, at);
  explosionEffects.DoPizzazz(transform(), -1, true);
  _playerCollider.fill(nullptr);
  // The hero's body is looked up on layer 13, not the layer 11 that contacts test. The buffer has
  // one slot, so the hero is hurt at most once per blast.
  if (platform::Physics::OverlapSphereNonAlloc(at, explosionRadius, _playerCollider, 1 << kPlayerColliderLayer) > 0)
    if (platform::Collider* hit = _playerCollider[0]; hit && hit->gameObject())
      if (auto* body = hit->gameObject()->GetComponent<PlayerCollider>(); body && body->player) {
        // The thrower may be gone by now; the grenade then stands as the source of the damage.
        GameBehaviour* thrower = GetOwner();
        body->player->DoDamage(thrower ? thrower->gameObject() : gameObject(), at, explosionDamage, true);
      }
  for (platform::Collider* c : platform::Physics::OverlapSphere(at, explosionRadius, 1 << kDestructibleWallLayer))
    if (c && c->gameObject())
      if (auto* wall = c->gameObject()->GetComponent<DestructibleWallScript>()) wall->DamageWall(explosionDamage);
  DestroySelf();
}

// ---- missile ----------------------------------------------------------------------

void EnemyMissile::Launch(platform::Vector3 at, int damage) {
  _targetPos = {at.x, 0, at.z};
  // Rounds down: a multiplier of 1.5 on damage 5 gives 7.5, so 7.
  explosionDamage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(damage)));
  launched = true;
  StartCoroutine(LaunchRoutine());
}

platform::Routine EnemyMissile::LaunchRoutine() {
  if (rigidbody) {
    rigidbody->SetUseGravity(false);
    // With a spread of 0.3 the upward part stays at 0.7 or more before normalising, so the missile
    // always climbs.
    const platform::Vector3 rise =
        (platform::Vector3::up() + platform::Random::insideUnitSphere() * upwardsSpread).normalized();
    rigidbody->SetVelocity(rise * upwardsSpeed);
  }
  co_await platform::Wait(targetDelay);
  if (rigidbody) rigidbody->SetUseGravity(true);
  float remaining = lifetime;
  while (remaining > 0 && !Exploded()) {
    remaining -= platform::Time::deltaTime();
    if (followsTarget && _target) {
      _targetPos = _target->position();
      // Zeroing the time still lets this frame steer; the blast follows on the next one.
      if (platform::Vector3::Distance(_targetPos, transform()->position()) <= proximityTriggerDistance)
        remaining = 0;
    }
    if (rigidbody) {
      const platform::Vector3 toward = (_targetPos - transform()->position()).normalized() * homingSpeed;
      rigidbody->SetVelocity(
          platform::Vector3::Lerp(rigidbody->velocity(), toward, platform::Time::deltaTime() * acceleration));
    }
    co_await platform::NextFrame();
  }
  // A contact during a wait may already have set it off. Explode guards itself, but the force
  // would be applied again.
  if (Exploded()) co_return;
  GiveExplosionForce();
  Explode();
}

void EnemyMissile::FixedUpdate() {
  if (!rigidbody || !meshToRotate) return;
  const platform::Vector3 v = rigidbody->velocity();
  // Below about 0.32 units per second the direction means too little to turn the mesh by.
  if (v.sqrMagnitude() <= 0.1f) return;
  const platform::Quaternion facing =
      platform::Quaternion::LookRotation(v) * platform::Quaternion::Euler(-90, 0, 0);
  meshToRotate->SetRotation(platform::Quaternion::Lerp(meshToRotate->rotation(), facing,
                                                       platform::Time::fixedDeltaTime() * rotationSmoothness));
}

}  // namespace qv
