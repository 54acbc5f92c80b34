#include "player/ProjectileBase.h"

#include <algorithm>

#include "core/GameController.h"
#include "player/EnemyTarget.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "player/IDamageable.h"
#include "player/ProjectileController.h"
#include "run/DestructibleWallScript.h"

namespace qv {

void ProjectileBase::Initialize(GameController* hub, GameBehaviour* firedBy) {
  GameBehaviour::Initialize(hub);
  owner.Reset(firedBy);
}

void ProjectileBase::OnInitialize() {
  const ProjectileController* controller =
      gameController ? gameController->projectileController.Get() : nullptr;
  if (!controller) return;
  timeScale = type == ProjectileType::enemy ? controller->enemyTimeScale : controller->playerTimeScale;
}

std::vector<platform::Collider*> ProjectileBase::GetTargetsInRadius(float radius) const {
  return platform::Physics::OverlapSphere(
      transform()->position(), radius,
      platform::LayerMask::GetMask({kEnemyLayer, kBossLayer, kPhaseEnemyLayer, kDestructibleWallLayer}));
}

void ProjectileBase::DealDamageToTargets(const std::vector<platform::Collider*>& colliders,
                                         int damage) {
  // A body with several colliders in the radius is hurt once.
  std::vector<const void*> done;
  for (platform::Collider* c : colliders) {
    if (!c || !c->gameObject()) continue;
    platform::GameObject* go = c->gameObject();
    if (EnemyTarget* enemy = go->GetComponentInParent<EnemyTarget>()) {
      if (std::find(done.begin(), done.end(), enemy) != done.end()) continue;
      done.push_back(enemy);
      DealDamageToTarget(enemy, damage);
    } else if (go->layer() == kDestructibleWallLayer) {
      if (auto* wall = go->GetComponent<DestructibleWallScript>()) {
        if (std::find(done.begin(), done.end(), wall) != done.end()) continue;
        done.push_back(wall);
        wall->DamageWall(damage);
      }
    }
  }
}

void ProjectileBase::DealDamageToTarget(EnemyTarget* enemy, int damage) {
  if (!enemy) return;
  if (IDamageable* tree = enemy->Damageable()) {
    GameBehaviour* by = owner.get();
    tree->ReceiveHitOther(by ? by->gameObject() : nullptr, gameObject(),
                          Damage(damage, false, true, false));
    return;
  }
  enemy->DoDamage(damage, gameObject(), true);
}

}  // namespace qv
