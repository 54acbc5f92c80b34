#pragma once
// What can be hit and hurt: the hero and the behaviour-tree enemies.
#include "player/Damage.h"

namespace platform {
class GameObject;
}

namespace qv {

class Projectile;
class ProjectileBase;

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual int CurrentHealth() const = 0;
  virtual int MaxHealth() const = 0;
  virtual bool IsAlive() const = 0;
  // A fired object struck this target; the target works out the damage.
  virtual void ReceiveHitProjectile(ProjectileBase* projectileObject,
                                    const Projectile& projectileData) = 0;
  virtual void ReceiveHitOther(platform::GameObject* instigator, platform::GameObject* hitObject,
                               Damage damage) = 0;
  virtual void TakeDamage(Damage damage) = 0;
  virtual void Heal(Damage damage) = 0;
  virtual void Die() = 0;
};

}  // namespace qv
