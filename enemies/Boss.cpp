#include "enemies/Boss.h"

#include "core/GameController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace qv {

void Boss::OnInitialize() {
  Enemy::OnInitialize();
  isActive = true;
}

void Boss::ToggleFreedom(bool toggle) {
  if (useNavMesh && navMeshAgent) navMeshAgent->SetEnabled(toggle);
  if (rigidbody) rigidbody->SetIsKinematic(!toggle);
  forceWait = !toggle;
}

void Boss::AddToBossBar(int amount) {
  const EnemyLinks& l = Links();
  if (l.AddBossHealth) l.AddBossHealth(amount);
}

void Boss::Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) {
  // While this boss is still counted, so the last one starts the cinematic.
  HandleBossDeath(false, nullptr);
  Enemy::Die(from, projectile, fromExplosion);
}

}  // namespace qv
