/*
 * Passes a player bullet that enters the trigger on to the linked enemy; colliders on other layers
 * or without a PlayerBullet are ignored.
 */
#include "player/EnemyTrigger.h"

#include "player/EnemyTarget.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerBullet.h"
#include "player/ProjectileController.h"

namespace qv {

void EnemyTrigger::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject* go = other.gameObject();
  if (!go || go->layer() != kPlayerProjectilesLayer || !enemy) return;
  if (auto* bullet = go->GetComponent<PlayerBullet>()) bullet->HitEnemy(enemy.get());
}

}  // namespace qv
