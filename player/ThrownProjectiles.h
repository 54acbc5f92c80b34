/*
 * Declares projectiles that receive their damage when they are thrown and then act through physics
 * callbacks and routines. Grenade splits its explosion into virtual steps, and HomingMissile,
 * Popsicle and Mine replace the steps in which they differ. The record that an explosion has
 * happened sits in Grenade, and derived classes reach it through BeginExplosion and Exploded.
 * PuddleGrenade and RainOfBullets derive straight from ProjectileBase and run their own damage
 * routines instead. The projectiles hand their settings to a visitor in Fields, base class first,
 * and leave the state of a throw in progress out of that list.
 */
#pragma once
// The objects the hero's upgrades throw into a floor besides bullets:
// grenades on an arc, homing missiles and popsicles, mines that arm on the
// floor, the broken-glass puddle and the rain of bullets. Each is a template
// its launcher copies, initialises and launches; each removes itself.
#include <map>
#include <vector>

#include "platform/fx/ParticleSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "player/Damage.h"
#include "run/ITargetable.h"
#include "player/Indicator.h"
#include "player/ParticleID.h"
#include "player/PizzazzOnEvent.h"
#include "player/ProjectileBase.h"
#include "toolkit/AutoEnum.h"
#include "toolkit/TypedEvents.h"

namespace qv {

// Base of the exploding projectiles. Launch, Explode, DoExplosionSound and GiveExplosionForce are
// virtual, so a derived class can change one step and keep the others.
class Grenade : public ProjectileBase {
  PLATFORM_COMPONENT(Grenade)

 public:
  // The shortest flight a throw is given, in seconds.
  static constexpr float kMinFlightTime = 0.1f;

  float timeToTarget = 1;
  float maxThrowHeigth = 3;
  platform::Ref<platform::Transform> meshToRotate;
  float randomAngularVelocity = 25;
  float explosionRadius = 5;
  float damageMultiplier = 1;
  PizzazzOnEvent explosionEffects;
  std::vector<LayerSelector> affectedByExplosionForce;
  float explosionForceMultiplier = 2;
  platform::Vector3 randomCalculatedRotation{0, 0, 0};
  // From here on, explosionDamage, gravity and launched belong to one throw. They are not passed
  // to Fields, so a visitor neither sees nor fills them.
  int explosionDamage = 0;
  float gravity = 0;
  bool launched = false;

  // A point straight below or above gives no arc: the grenade explodes
  // where it stands instead of flying with an undefined force. A flight time
  // of 0 or less is raised to kMinFlightTime first.
  virtual void Launch(platform::Vector3 at, int damage);
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  virtual void DoExplosionSound();
  virtual void Explode();
  virtual void GiveExplosionForce();
  bool Exploded() const { return exploded_; }

  // The keys are separate strings, so renaming a member does not rename its key; maxThrowHeigth
  // has the same spelling in both places. A new setting reaches visitors only when it gets a line
  // here.
  template <class V>
  void Fields(V& v) {
    ProjectileBase::Fields(v);
    v("timeToTarget", timeToTarget);
    v("maxThrowHeigth", maxThrowHeigth);
    v("meshToRotate", meshToRotate);
    v("randomAngularVelocity", randomAngularVelocity);
    v("explosionRadius", explosionRadius);
    v("damageMultiplier", damageMultiplier);
    v("explosionEffects", explosionEffects);
    v("affectedByExplosionForce", affectedByExplosionForce);
    v("explosionForceMultiplier", explosionForceMultiplier);
  }

 protected:
  // Marks the explosion; false when it already happened (two contacts in one step).
  bool BeginExplosion();
  void DestroySelf();

 private:
  // Private, so the Explode overrides in Popsicle and Mine cannot set it directly and have to go
  // through BeginExplosion to claim the explosion.
  bool exploded_ = false;
};

class HomingMissile : public Grenade {
  PLATFORM_COMPONENT(HomingMissile)

 public:
  float targetDelay = 1;
  float upwardsSpeed = 20;
  float homingSpeed = 5;
  float acceleration = 5;
  float upwardsSpread = 0.3f;
  float rotationSmoothness = 1;

  // A missile needs no destination, because it looks for its target itself. This overload is the
  // one that does the launch.
  void Launch(int damage);
  // Keeps the missile usable through a Grenade pointer: the point is ignored and the damage goes
  // on to the overload above. Popsicle inherits both forms.
  void Launch(platform::Vector3, int damage) override { Launch(damage); }
  void FixedUpdate() override;
  void DoExplosionSound() override;
  // What the missile chases now; none once it is gone or not targetable.
  ITargetable* Target() const;

  template <class V>
  void Fields(V& v) {
    Grenade::Fields(v);
    v("targetDelay", targetDelay);
    v("upwardsSpeed", upwardsSpeed);
    v("homingSpeed", homingSpeed);
    v("acceleration", acceleration);
    v("upwardsSpread", upwardsSpread);
    v("rotationSmoothness", rotationSmoothness);
  }

 private:
  platform::Routine Home();
  // Held as a component reference rather than as an ITargetable pointer, so a target that
  // disappears in flight can be detected. Target() turns it into the interface and gives null when
  // there is nothing to chase.
  platform::Ref<platform::Component> target_;
};

class Popsicle : public HomingMissile {
  PLATFORM_COMPONENT(Popsicle)

 public:
  float slowdownAmount = 0.3f;
  float slowdownDuration = 2;
  float slowdownDurationDecrease = 0.1f;
  ParticleID slowdownParticleID = ParticleID::P_SlowedEffect;

  void DoExplosionSound() override;
  // Slows and hurts enemies only; walls are left alone and nothing is pushed.
  void Explode() override;
  // Left empty on purpose: code that calls this step through Grenade then pushes nothing for a
  // popsicle, while the inherited force settings stay in Fields without effect here.
  void GiveExplosionForce() override {}

  template <class V>
  void Fields(V& v) {
    HomingMissile::Fields(v);
    v("slowdownAmount", slowdownAmount);
    v("slowdownDuration", slowdownDuration);
    v("slowdownDurationDecrease", slowdownDurationDecrease);
    v("slowdownParticleID", slowdownParticleID);
  }
};

// A grenade with its own way of starting: ThrowMine takes a spread, the damage and a delay instead
// of a target point. It overrides Explode but inherits the explosion flag, so a contact and the
// delay can compete without two explosions, provided both pass through BeginExplosion.
class Mine : public Grenade {
  PLATFORM_COMPONENT(Mine)

 public:
  platform::Ref<Indicator> areaIndicator;
  platform::Ref<platform::SphereCollider> triggerCollider;
  float launchSpeed = 5;
  platform::Vector3 launchAngularSpeed{15, 15, 15};
  int activateLayer = 17;
  std::vector<LayerSelector> explodeLayers;
  // The two events are not passed to Fields, so their listeners have to be added in code.
  ActionEvent OnThrow;
  ActionEvent OnArm;
  float startAlpha = 0;
  float endAlpha = 1;
  float fadeTime = 0.3f;
  platform::Vector3 spawnOffset{0, 0.3f, 0};
  // State of the current throw, like activated below; neither is listed in Fields.
  int currentDamage = 0;
  bool activated = false;

  void ThrowMine(float spread, int damage, float explodeAfter);
  void SetRadius(float radius);
  void OnCollisionEnter(const platform::Collision& collision) override;
  // The contact rule with the object touched (tests drive it directly).
  void OnContact(platform::GameObject* other);
  void OnTriggerEnter(platform::Collider& other) override;
  void Explode() override;
  int ExplodeMask() const;

  template <class V>
  void Fields(V& v) {
    Grenade::Fields(v);
    v("areaIndicator", areaIndicator);
    v("triggerCollider", triggerCollider);
    v("launchSpeed", launchSpeed);
    v("launchAngularSpeed", launchAngularSpeed);
    v("activateLayer", activateLayer);
    v("explodeLayers", explodeLayers);
    v("startAlpha", startAlpha);
    v("endAlpha", endAlpha);
    v("fadeTime", fadeTime);
    v("spawnOffset", spawnOffset);
  }

 private:
  platform::Routine ExplodeAfter(float seconds);
  bool ownIndicator_ = false;
};

// Not a Grenade: it has no BeginExplosion and no blast settings. It stays in place and hurts
// enemies repeatedly, with one routine for each collider it tracks, until it is deactivated.
class PuddleGrenade : public ProjectileBase {
  PLATFORM_COMPONENT(PuddleGrenade)

 public:
  float damageTick = 1;
  float lifetime = 10;
  float deactivationDuration = 1;
  float damageIndicatorShowDuration = 0.25f;
  platform::Ref<Indicator> areaIndicatorRef;
  // Written as a shifted bit, while Mine::activateLayer holds the plain number 17. The two forms
  // are not interchangeable: 1 << 17 is 131072.
  int activationLayer = 1 << 17;
  float launchSpeed = 5;
  float damageRadius = 2;
  float deactivateDepth = 2;
  platform::Vector3 launchAngularSpeed{10, 10, 10};
  platform::Ref<platform::GameObject> throwGraphics;
  platform::Ref<platform::GameObject> activeGraphics;
  ParticleID activationParticle = ParticleID::P_W3_SodaDroplet;
  platform::Ref<platform::SphereCollider> damageTrigger;
  int _damageAmount = 0;
  Damage _damage;
  bool _active = false;

  void Throw(int damage);
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnContact(platform::GameObject* other);
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void Deactivate();
  void OnDestroy() override;
  // Counts map entries, and the map is keyed by collider, so the result is the number of tracked
  // colliders rather than of distinct enemies.
  int TickingCount() const { return static_cast<int>(_activeDamageTicks.size()); }

  template <class V>
  void Fields(V& v) {
    ProjectileBase::Fields(v);
    v("damageTick", damageTick);
    v("lifetime", lifetime);
    v("deactivationDuration", deactivationDuration);
    v("damageIndicatorShowDuration", damageIndicatorShowDuration);
    v("areaIndicatorRef", areaIndicatorRef);
    v("activationLayer", activationLayer);
    v("launchSpeed", launchSpeed);
    v("damageRadius", damageRadius);
    v("deactivateDepth", deactivateDepth);
    v("launchAngularSpeed", launchAngularSpeed);
    v("throwGraphics", throwGraphics);
    v("activeGraphics", activeGraphics);
    v("activationParticle", activationParticle);
    v("damageTrigger", damageTrigger);
  }

 protected:
  void OnInitialize() override;

 private:
  // Takes the reference by value, so the routine has its own copy while it waits between ticks and
  // can test whether the enemy still exists.
  platform::Routine DamageTicks(platform::Ref<EnemyTarget> enemy);
  platform::Routine Sink();
  // The collider pointer serves as a key and owns nothing. A key occurs once, so a collider has at
  // most one stored handle, which is what lets a single tick routine be found again and stopped.
  std::map<const platform::Collider*, platform::RoutineHandle> _activeDamageTicks;
  platform::RoutineHandle lifetimeRoutine_;
  bool sinking_ = false;
  bool listening_ = false;
};

class RainOfBullets : public ProjectileBase {
  PLATFORM_COMPONENT(RainOfBullets)

 public:
  static constexpr int kRainLayer = 12;

  platform::Ref<platform::ParticleSystem> bulletParticles;
  platform::Ref<Indicator> areaIndicator;
  // Launch supplies these values, so they are missing from Fields; the particle system and the
  // indicator are the two settings this class adds for a visitor.
  int damage = 0;
  float perSecond = 0;
  float radius = 0;
  float duration = 0;
  int ticksDealt = 0;

  void Launch(int damage, float perSecond, float radius, float duration);

  template <class V>
  void Fields(V& v) {
    ProjectileBase::Fields(v);
    v("bulletParticles", bulletParticles);
    v("areaIndicator", areaIndicator);
  }

 private:
  platform::Routine Rain();
};

// Throws debris apart each time it is switched on.
class AddExplosionForceOnEnable : public platform::Component {
  PLATFORM_COMPONENT(AddExplosionForceOnEnable)

 public:
  float force = 5;
  float radius = 3;
  float up = 1;
  float maxExplosionOriginOffset = 0.5f;

  // The only entry point. It belongs to a plain component, not a projectile, so there is no launch
  // call and no damage value to pass in.
  void OnEnable() override;

  template <class V>
  void Fields(V& v) {
    v("force", force);
    v("radius", radius);
    v("up", up);
    v("maxExplosionOriginOffset", maxExplosionOriginOffset);
  }
};

}  // namespace qv
