#pragma once
// An enemy as the hero's shots, blasts and upgrades meet it: its kind, its
// health and life, and the calls that hurt, slow and push it. Every enemy,
// boss and boss segment is one; the hero never needs their own classes.
#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "player/EnemyType.h"
#include "run/ITargetable.h"

namespace platform {
class GameObject;
}  // namespace platform

namespace qv {

class IDamageable;
class Projectile;

class EnemyTarget : public GameBehaviour, public ITargetable {
 public:
  EnemyType type = EnemyType::None;
  int health = 100;  // authored: the base health before scaling
  bool alive = false;

  bool IsAlive() const { return alive; }
  virtual bool IsBoss() const { return false; }

  // The classic family is hurt through these; the tree family answers its
  // IDamageable instead (none here), and every damage dealer asks first.
  virtual IDamageable* Damageable() { return nullptr; }
  virtual void Hit(platform::GameObject* /*obj*/, const Projectile& /*projectile*/,
                   platform::Vector3 /*position*/) {}
  virtual void DoDamage(int /*damage*/, platform::GameObject* /*from*/, bool /*fromExplosion*/) {}
  virtual void DoDamage(const Projectile& /*projectile*/, platform::GameObject* /*from*/) {}
  // What touching the hero deals; only the classic family hurts by touch.
  virtual int ContactDamage() const { return 0; }

  virtual void SetHealth(int h) = 0;
  virtual void KnockbackFromPosition(platform::Vector3 position) = 0;
  virtual void TrySlowDown(float amount, float duration, float durationDecrease, int slowdownParticle) = 0;
  virtual void RevivePushBack(platform::Vector3 force) = 0;
};

}  // namespace qv
