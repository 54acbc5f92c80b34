#pragma once
// The shot upgrades that add objects of their own to the fight: grenades,
// mines, homing missiles and popsicles, rockets, caps and shards fired at the
// target, bombs from enemies a hit will kill, and rain areas where a bullet
// hits. Each acts on a proc, once per level, the copies a fixed delay apart.
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "player/Modifier.h"
#include "player/PizzazzOnEvent.h"
#include "player/PlayerBullet.h"
#include "player/ThrownProjectiles.h"
#include "player/ShotModifiers.h"

#define QV_SPAWN_MODIFIER_ID(Type) \
  std::string modifierId() const override { return #Type; }

namespace qv {

class GameController;
class PlayerInstance;

// The scene a spawning modifier reaches through the hub.
struct SpawnContext {
  static GameController* Hub();
  static PlayerInstance* Hero();
  // The floor's root object; none between floors.
  static platform::Transform* FloorRoot();
  // A live, unrotated copy of the template under the floor; none without a template or hub.
  static platform::GameObject* SpawnObject(const platform::GameObject* original, platform::Vector3 position);
  // The copy initialised with the hub and its owner.
  template <class T>
  static T* Spawn(const T* original, platform::Vector3 position, GameBehaviour* owner) {
    platform::GameObject* go = original ? SpawnObject(original->gameObject(), position) : nullptr;
    T* spawned = go ? go->template GetComponent<T>() : nullptr;
    if (spawned) spawned->Initialize(Hub(), owner);
    return spawned;
  }
};

class GrenadeModifier : public ProcBasedModifier {
 public:
  platform::Ref<Grenade> grenadePrefab;
  float delayBetweenGrenades = 0.5f;
  QV_SPAWN_MODIFIER_ID(GrenadeModifier)
  void OnFire(Projectile& projectile, const NewProjectile& callback) override;
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("grenadePrefab", grenadePrefab);
    v("delayBetweenGrenades", delayBetweenGrenades);
  }
};

class MineModifier : public ProcBasedModifier {
 public:
  platform::Ref<Mine> minePrefab;
  float damageMultiplier = 1;
  float spread = 1;
  float delayBetweenMines = 0.5f;
  float explodeAfter = 5;
  QV_SPAWN_MODIFIER_ID(MineModifier)
  void OnFire(Projectile& projectile, const NewProjectile& callback) override;
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("minePrefab", minePrefab);
    v("damageMultiplier", damageMultiplier);
    v("spread", spread);
    v("delayBetweenMines", delayBetweenMines);
    v("explodeAfter", explodeAfter);
  }
};

class HomingMissileModifier : public ProcBasedModifier {
 public:
  platform::Ref<HomingMissile> misslePrefab;
  float delayBetweenMissiles = 0.5f;
  QV_SPAWN_MODIFIER_ID(HomingMissileModifier)
  void OnFire(Projectile& projectile, const NewProjectile& callback) override;
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("misslePrefab", misslePrefab);
    v("delayBetweenMissiles", delayBetweenMissiles);
  }
};

// A missile modifier whose template is a popsicle.
class PopsicleShotModifier : public HomingMissileModifier {
 public:
  QV_SPAWN_MODIFIER_ID(PopsicleShotModifier)
};

// Fires copies of a bullet at the hero's current target; these shots skip
// every other modifier.
class TargetShotModifier : public ProcBasedModifier {
 public:
  float damageMultiplier = 1;
  float speed = 7;
  void OnFire(Projectile& projectile, const NewProjectile& callback) override;

  virtual PlayerBullet* Template() const = 0;
  virtual float Delay() const = 0;
  // Sets the fields the modifier decides on a fresh base shot.
  virtual void Shape(Projectile& shot) const = 0;
};

class SodaRocketModifier : public TargetShotModifier {
 public:
  platform::Ref<PlayerBullet> prefab;
  float delayBetweenRockets = 0.5f;
  QV_SPAWN_MODIFIER_ID(SodaRocketModifier)
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("prefab", prefab);
    v("damageMultiplier", damageMultiplier);
    v("delayBetweenRockets", delayBetweenRockets);
    v("speed", speed);
  }

  PlayerBullet* Template() const override { return prefab.get(); }
  float Delay() const override { return delayBetweenRockets; }
  void Shape(Projectile&) const override {}  // keeps the base shot's piercing, bounces and ricochet
};

class ShatterModifier : public TargetShotModifier {
 public:
  platform::Ref<ScatterPlayerBullet> prefab;
  float delayBetweenShots = 0.5f;
  ShatterModifier() { speed = 20; }
  QV_SPAWN_MODIFIER_ID(ShatterModifier)
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("prefab", prefab);
    v("damageMultiplier", damageMultiplier);
    v("delayBetweenShots", delayBetweenShots);
    v("speed", speed);
  }

  PlayerBullet* Template() const override;
  float Delay() const override { return delayBetweenShots; }
  void Shape(Projectile& shot) const override {
    shot.piercing = 0;
    shot.bounces = 0;
    shot.ricochet = 0;
  }
};

class BouncingCapModifier : public TargetShotModifier {
 public:
  platform::Ref<PlayerBullet> prefab;
  int bounces = 3;
  int piercing = 3;
  int ricochet = 3;
  float delayBetweenCaps = 0.5f;
  BouncingCapModifier() { speed = 3; }
  QV_SPAWN_MODIFIER_ID(BouncingCapModifier)
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("prefab", prefab);
    v("bounces", bounces);
    v("piercing", piercing);
    v("ricochet", ricochet);
    v("damageMultiplier", damageMultiplier);
    v("delayBetweenCaps", delayBetweenCaps);
    v("speed", speed);
  }

  PlayerBullet* Template() const override { return prefab.get(); }
  float Delay() const override { return delayBetweenCaps; }
  void Shape(Projectile& shot) const override {
    shot.bounces = bounces;
    shot.piercing = piercing;
    shot.ricochet = ricochet;
  }
};

class DeathBombModifier : public ProcBasedModifier {
 public:
  static constexpr int kEnemyLayer = 12;
  float explosionRadius = 10;
  float damageMultiplier = 1;
  PizzazzOnEvent explosionEffects;
  int currentDamage = 0;
  QV_SPAWN_MODIFIER_ID(DeathBombModifier)
  void OnCreate(Projectile& projectile) override { currentDamage = projectile.damage; }
  // Before the bullet's own damage: the hit enemy takes the blast, then the bullet.
  void OnHit(EnemyTarget* enemy) override;
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("explosionRadius", explosionRadius);
    v("damageMultiplier", damageMultiplier);
    v("explosionEffects", explosionEffects);
  }
};

class RainOfBulletsModifier : public ProcBasedModifier {
 public:
  platform::Ref<RainOfBullets> rainPrefab;
  int damage = 0;
  float perSecond = 0;
  float radius = 0;
  float duration = 0;
  float durationIncrease = 0;
  QV_SPAWN_MODIFIER_ID(RainOfBulletsModifier)
  void OnHit(EnemyTarget* enemy) override;
  template <class V>
  void Fields(V& v) {
    ProcBasedModifier::Fields(v);
    v("rainPrefab", rainPrefab);
    v("damage", damage);
    v("perSecond", perSecond);
    v("radius", radius);
    v("duration", duration);
    v("durationIncrease", durationIncrease);
  }
};

}  // namespace qv
#undef QV_SPAWN_MODIFIER_ID
