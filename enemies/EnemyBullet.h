#pragma once
// An enemy's pooled straight bullet: it survives a fixed number of wall
// contacts (the rebound is the physics engine's), chips destructible walls,
// and is on the enemy projectile layer, where the hero's contact trigger
// takes its damage and ends it.
#include "platform/physics/Collision.h"
#include "player/HostileBullet.h"

namespace qv {

class EnemyBullet : public HostileBullet {
  PLATFORM_COMPONENT(EnemyBullet)

 public:
  static constexpr int kLayer = 9;

  EnemyBullet() { type = ProjectileType::enemy; }

  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnContact(platform::GameObject* other);
  bool InFlight() const override;
  void Deactivate(bool playVFX) override;

  template <class V>
  void Fields(V& v) {
    BulletBase::Fields(v);
  }
};

}  // namespace qv
