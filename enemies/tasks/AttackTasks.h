/*
 * Declares tasks that share no state directly and pass results on through tree variables: a gun
 * stored by one can be fired by another, and a grenade made by one can be listed, picked and
 * thrown by others. Tasks that act through an enemy derive from GameAction, while the helpers that
 * only read and write variables derive from bt::Action. In each class Fields lists what a tree
 * author sets, and members left out of it are run state.
 */
#pragma once
// The tree tasks with which tree-driven enemies attack: guns, grenades and
// missiles, a charge and a sweeping blow, and the helpers that walk a list
// of guns, keep grenades in hand and copy enemy and shot data into tree
// variables. The firing tasks always answer success; where what they need is
// missing they do nothing.
#include "enemies/Weapon.h"
#include "enemies/tasks/GameAction.h"
#include "enemies/tasks/WeaponVariables.h"
#include "platform/bt/Task.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"

namespace qv {

namespace bt = platform::bt;

// --- guns ---

class ShootWeapon : public GameAction {
 public:
  bt::Var<bt::SharedGameObject> target;
  // May be bound and yet hold no gun, so both have to be tested.
  bt::Var<SharedWeapon> weapon;
  // Chosen at wake from the weapon held then (or at the first volley when
  // the variable held none yet).
  platform::Ref<BulletPool> bulletPool;

  void OnAwake() override;
  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("weapon", weapon);
  }

 private:
  // Kept apart from the pool itself, because a lookup that gave no pool still counts as done and
  // is not repeated on each volley.
  bool poolChosen_ = false;
};

// Fires every gun of its list in a single tick, where ShootWeapon fires one.
class ShootWeapons : public GameAction {
 public:
  bt::Var<bt::SharedGameObject> target;
  bt::Var<SharedWeaponList> weapons;
  platform::Ref<BulletPool> bulletPool;  // the pool of the weapon being fired

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("weapons", weapons);
  }
};

// Hands out one gun per tick and fails after the last, which suits a loop that repeats until
// failure.
class GetWeapon : public bt::Action {
 public:
  bt::Var<SharedWeaponList> weaponList;
  bt::Var<SharedWeapon> storeWeapon;
  // The entry to hand out next. It is not reset when the task starts, so a walk broken off halfway
  // goes on from there.
  int currentIndex = 0;

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("weaponList", weaponList);
    v("storeWeapon", storeWeapon);
  }
};

class GetWeaponCount : public bt::Action {
 public:
  bt::Var<SharedWeaponList> weaponList;
  bt::Var<bt::SharedInt> weaponCount;

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("weaponList", weaponList);
    v("weaponCount", weaponCount);
  }
};

// --- explosives ---

class ThrowGrenade : public GameAction {
 public:
  // A template or a grenade already in hand, depending on instantiate.
  bt::Var<SharedEnemyGrenade> grenadePrefab;
  bt::Var<bt::SharedBool> instantiate{true};
  bt::Var<bt::SharedBool> throwImmediately{true};
  // Optional: without a marker the grenade is thrown all the same, and its callback does nothing.
  bt::Var<SharedImpactIndicator> indicator;
  // Needed only when instantiate is on; a grenade in hand is thrown from where it is.
  bt::Var<bt::SharedTransform> grenadeSocket;
  bt::Var<bt::SharedVector3> targetPosition;
  bt::Var<bt::SharedInt> grenadeDamage;
  bt::Var<bt::SharedFloat> grenadeArea;
  // Also written when the throw is held back, which is how a later task gets the grenade to throw.
  // It keeps its old value when no grenade was available.
  bt::Var<SharedEnemyGrenade> generatedGrenade;
  bt::Var<bt::SharedGameObject> generatedObject;
  // The explosion hides a pooled ground marker, so the pool can hand it out
  // again; a marker made for one throw is destroyed instead.
  bt::Var<bt::SharedBool> destroyOnHide{false};

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("grenadePrefab", grenadePrefab);
    v("instantiate", instantiate);
    v("throwImmediately", throwImmediately);
    v("indicator", indicator);
    v("grenadeSocket", grenadeSocket);
    v("targetPosition", targetPosition);
    v("grenadeDamage", grenadeDamage);
    v("grenadeArea", grenadeArea);
    v("generatedGrenade", generatedGrenade);
    v("generatedObject", generatedObject);
    v("destroyOnHide", destroyOnHide);
  }
};

class LaunchMissile : public GameAction {
 public:
  bt::Var<SharedEnemyMissile> Missile;
  bt::Var<SharedImpactIndicator> indicator;
  bt::Var<bt::SharedTransform> missileSocket;
  // When this is on but followTarget is empty, the missile is still launched at targetPosition,
  // just without an object to follow.
  bt::Var<bt::SharedBool> followsTargetTransform;
  bt::Var<bt::SharedGameObject> followTarget;
  bt::Var<bt::SharedVector3> targetPosition;
  bt::Var<bt::SharedInt> missileDamage;
  bt::Var<bt::SharedFloat> missileArea;

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("Missile", Missile);
    v("indicator", indicator);
    v("missileSocket", missileSocket);
    v("followsTargetTransform", followsTargetTransform);
    v("followTarget", followTarget);
    v("targetPosition", targetPosition);
    v("missileDamage", missileDamage);
    v("missileArea", missileArea);
  }
};

// RemoveAll and Clear both empty the list, but only RemoveAll can destroy the grenades as well.
// Trim drops just the references whose grenade is gone.
enum class EnemyGrenadeListOperations : int { Add = 0, Remove = 1, RemoveAll = 2, Clear = 3, Trim = 4 };

class EnemyGrenadeListOperation : public bt::Action {
 public:
  EnemyGrenadeListOperations operation = EnemyGrenadeListOperations::Add;
  // Matters for Remove and RemoveAll; the other operations ignore it.
  bt::Var<bt::SharedBool> destroyOnRemove;
  // Read by Add and Remove only.
  bt::Var<SharedEnemyGrenade> grenade;
  bt::Var<SharedEnemyGrenadeList> grenadeList;

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("operation", operation);
    v("destroyOnRemove", destroyOnRemove);
    v("grenade", grenade);
    v("grenadeList", grenadeList);
  }
};

class GetEnemyGrenade : public bt::Action {
 public:
  // The default of -1 picks at random; 0 is the first grenade.
  bt::Var<bt::SharedInt> index{-1};
  bt::Var<SharedEnemyGrenadeList> grenades;
  bt::Var<SharedEnemyGrenade> output;

  // Failure for an empty list or an index outside it.
  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("index", index);
    v("grenades", grenades);
    v("output", output);
  }
};

// --- blows ---

class Charge : public GameAction {
 public:
  bt::Var<bt::SharedFloat> speed;
  bt::Var<bt::SharedFloat> hitCheckRadius;
  bt::Var<bt::SharedFloat> hitCheckDistance;
  // A mask of layers, unlike targetLayer in SweepAttack, which is a single layer number.
  bt::Var<SharedLayerMask> collisionLayer;
  bt::Var<bt::SharedInt> hitDamage;
  // Found once at wake. If the enemy had no body then, each tick of the charge fails.
  platform::Ref<platform::Rigidbody> _rigidbody;
  platform::Vector3 _direction{0, 0, 0};
  // Direction times speed as of the first tick; a change of the speed variable during a charge has
  // no effect until the next one.
  platform::Vector3 _targetVelocity{0, 0, 0};
  bool _isRigidbodyKinematic = false;
  // True before the first charge and again after each completed one, so the next tick sets the
  // direction anew.
  bool firstPass = true;
  platform::Ref<platform::GameObject> _hitObject;

  void OnAwake() override;
  // Failure too when the enemy has no body to drive.
  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("hitCheckRadius", hitCheckRadius);
    v("hitCheckDistance", hitCheckDistance);
    v("collisionLayer", collisionLayer);
    v("hitDamage", hitDamage);
  }
};

class SweepAttack : public GameAction {
 public:
  // Degrees around the vertical axis, added to the facing at the start; a negative angle sweeps
  // the other way.
  bt::Var<bt::SharedFloat> sweepAngle;
  bt::Var<bt::SharedFloat> sweepRange;
  bt::Var<bt::SharedFloat> duration;
  bt::Var<bt::SharedInt> damage;
  bt::Var<bt::SharedInt> targetLayer;
  bt::Var<bt::SharedAnimationCurve> sweepCurve;
  // Both a result and the task's own memory: OnStart clears it, and with hitOnce on a true value
  // stops further damage. Another task that writes it during a sweep changes the outcome.
  bt::Var<bt::SharedBool> storeHit;
  bt::Var<bt::SharedBool> hitOnce{true};
  int scaledDamage = 0;
  float timePassed = 0;
  // Both angles are taken at the start of each sweep, so turning the enemy by other means is
  // overwritten on the next tick.
  platform::Vector3 startRot{0, 0, 0};
  platform::Vector3 endRot{0, 0, 0};

  void OnAwake() override;
  void OnStart() override;
  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("sweepAngle", sweepAngle);
    v("sweepRange", sweepRange);
    v("duration", duration);
    v("damage", damage);
    v("targetLayer", targetLayer);
    v("sweepCurve", sweepCurve);
    v("storeHit", storeHit);
    v("hitOnce", hitOnce);
  }
};

// --- data ---

class GetProjectileData : public bt::Action {
 public:
  bt::Var<SharedProjectile> inProjectile;
  bt::Var<bt::SharedVector3> storeDirection;
  bt::Var<bt::SharedFloat> storeKnockback;
  bt::Var<bt::SharedFloat> storeSpeed;
  bt::Var<bt::SharedInt> storeDamage;

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("inProjectile", inProjectile);
    v("storeDirection", storeDirection);
    v("storeKnockback", storeKnockback);
    v("storeSpeed", storeSpeed);
    v("storeDamage", storeDamage);
  }
};

class GetEnemyData : public bt::Action {
 public:
  bt::Var<SharedEnemy> enemy;
  bt::Var<bt::SharedGameObject> storeGameObject;
  // A snapshot, so a tree that watches health has to run the task again.
  bt::Var<bt::SharedInt> storeHealth;
  bt::Var<bt::SharedBool> storeIsAlive;

  bt::TaskStatus OnUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("enemy", enemy);
    v("storeGameObject", storeGameObject);
    v("storeHealth", storeHealth);
    v("storeIsAlive", storeIsAlive);
  }
};

}  // namespace qv

// A new operation needs its name here as well as a case in OnUpdate. The macro stands outside the
// namespace, hence the qualified type.
GATERUN_ENUM_NAMES(qv::EnemyGrenadeListOperations, {Add, "Add"}, {Remove, "Remove"}, {RemoveAll, "RemoveAll"},
                   {Clear, "Clear"}, {Trim, "Trim"});
