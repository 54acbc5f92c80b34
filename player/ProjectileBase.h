#pragma once
// Everything fired into the scene: a rigid body, the component that fired
// it and a time scale, plus the area damage that explosions share.
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Ref.h"
#include "player/Projectile.h"

namespace qv {

class EnemyTarget;

class ProjectileBase : public GameBehaviour {
 public:
  static constexpr int kPlayerBulletLayer = 8;
  static constexpr int kWallLayer = 10;
  static constexpr int kEnemyLayer = 12;
  static constexpr int kBossLayer = 14;
  static constexpr int kPhaseEnemyLayer = 26;
  static constexpr int kDestructibleWallLayer = 27;

  ProjectileType type = ProjectileType::player;
  platform::Ref<platform::Rigidbody> rigidbody;
  platform::Ref<GameBehaviour> owner;
  float timeScale = 1;

  void Initialize(GameController* hub, GameBehaviour* firedBy);
  using GameBehaviour::Initialize;
  GameBehaviour* GetOwner() const { return owner.get(); }

  // Colliders within the radius on the layers area damage reaches.
  std::vector<platform::Collider*> GetTargetsInRadius(float radius) const;
  void DealDamageToTargets(const std::vector<platform::Collider*>& colliders, int damage);
  // By enemy family: classic enemies take DoDamage, tree-driven ones a hit.
  void DealDamageToTarget(EnemyTarget* enemy, int damage);

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("rigidbody", rigidbody);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
