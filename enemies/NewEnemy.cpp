#include "enemies/NewEnemy.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "player/EnemyTrigger.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/ProjectileBase.h"

namespace qv {

platform::BehaviorTree* NewEnemy::BehaviorTree() const {
  if (_behaviorTree) return _behaviorTree.get();
  return gameObject() ? gameObject()->GetComponent<platform::BehaviorTree>() : nullptr;
}

// --- initialisation ---

void NewEnemy::Ground() {
  if (useNavMesh) return;
  platform::RaycastHit hit;
  if (platform::Physics::Raycast(transform()->position(), platform::Vector3{0, -1, 0}, hit,
                                 manualGroundSettings.rayDistance, manualGroundSettings.groundLayer))
    transform()->SetPosition(hit.point);
}

void NewEnemy::OnInitialize() {
  Ground();
  EnemyBase::OnInitialize();
  if (platform::BehaviorTree* tree = BehaviorTree()) tree->EnableBehavior();
  if (useRagdoll) SetRagdollCollision(!disableLiveRagdollCollision);
}

void NewEnemy::SetRagdollCollision(bool on) {
  if (!ragDollController) return;
  for (const auto& c : ragDollController->colliders)
    if (c) c->SetIsTrigger(!on);
}

// --- hits ---

void NewEnemy::ReceiveHitProjectile(ProjectileBase* projectileObject, const Projectile& projectileData) {
  if (health <= 0) return;
  const Damage damage = projectileData.RecalculateDamage();
  GameBehaviour* owner = projectileObject ? projectileObject->GetOwner() : nullptr;
  platform::GameObject* instigator = owner ? owner->gameObject() : nullptr;
  _lastHitData = HitData(instigator, projectileObject ? projectileObject->gameObject() : nullptr, &projectileData,
                         damage);
  TakeDamage(damage);
  if (IsAlive() && projectileData.knockBack > 0) KnockBack(projectileData.direction * projectileData.knockBack);
  AlertNearbyEnemies(instigator);
}

void NewEnemy::ReceiveHitOther(platform::GameObject* instigator, platform::GameObject* hitObject, Damage damage) {
  if (health <= 0) return;
  _lastHitData = HitData(instigator, hitObject, nullptr, damage);
  TakeDamage(damage);
  AlertNearbyEnemies(instigator);
}

void NewEnemy::TakeDamage(Damage damage) {
  if (health <= 0) return;
  SendOnHitToBehaviorTree();
  if (blockAllDamage_) return;
  OnHit.Invoke(std::min(health, damage.amount));
  SendOnDamageReceivedToBehaviorTree();
  HitFlash();
  ChangeHealth(-damage.amount);
  if (!damage.instaKill) CreateDamagePopup(damage.amount, damage.isCritical);
  if (health <= 0) Die();
}

void NewEnemy::Heal(Damage damage) {
  if (!IsAlive() || !alive) return;
  ChangeHealth(damage.amount);
}

void NewEnemy::Suicide() {
  ReceiveHitOther(gameObject(), gameObject(), Damage(maxHealth, false, false, false));
}

// --- events to the tree ---

void NewEnemy::SendOnHitToBehaviorTree() {
  platform::BehaviorTree* tree = BehaviorTree();
  if (!tree) return;
  platform::GameObject* hitObject = _lastHitData.hitObject.get();
  const platform::Vector3 at = hitObject ? hitObject->transform().position() : transform()->position();
  tree->SendEvent<platform::GameObject*, const Projectile*, platform::Vector3>(
      "OnHitEvent", _lastHitData.instigator.get(), _lastHitData.Shot(), at);
}

void NewEnemy::SendOnDamageReceivedToBehaviorTree() {
  if (platform::BehaviorTree* tree = BehaviorTree())
    tree->SendEvent<Damage>("OnDamageReceivedEvent", _lastHitData.damage);
}

void NewEnemy::SendOnAlertedToBehaviorTree(platform::GameObject* sender, platform::GameObject* threat) {
  if (platform::BehaviorTree* tree = BehaviorTree())
    tree->SendEvent<platform::GameObject*, platform::GameObject*>("OnAlertedEvent", sender, threat);
}

void NewEnemy::SetBehaviorTreeVariable(std::string_view name, std::shared_ptr<platform::bt::Variable> variable) {
  if (platform::BehaviorTree* tree = BehaviorTree()) tree->SetVariable(name, std::move(variable));
}

// --- alerts ---

bool NewEnemy::CanAlert() const {
  if (alertOnlyOnce && _alerted) return false;
  return IsAlive();
}

void NewEnemy::AlertNearbyEnemies(platform::GameObject* alertThreat) {
  if ((alertOnlyOnce && _alerted) || health <= 0) return;
  _alerted = true;
  if (!registry) return;
  const float radius = useDefaultAlertRange ? Settings().alertRange : customAlertRange;
  // A snapshot: an alerted tree may act on its event at once.
  for (EnemyBase* other : registry->GetEnemiesInRange(transform()->position(), radius)) {
    if (auto* tree = dynamic_cast<NewEnemy*>(other))
      tree->SendOnAlertedToBehaviorTree(gameObject(), alertThreat);
    else if (auto* classic = dynamic_cast<Enemy*>(other))
      classic->AlertEnemy();
  }
}

// --- death ---

void NewEnemy::Die() {
  if (_died) return;
  // Marked first: the boss handling and the death event may reach this
  // enemy again (a kill of the remaining enemies, a tree that kills itself),
  // and a boss's death is handled once, here, for both of its forms.
  _died = true;
  if (IsBoss()) HandleBossDeath(false, nullptr);
  if (platform::BehaviorTree* tree = BehaviorTree())
    tree->SendEvent<platform::GameObject*, const Projectile*, bool>(
        "OnDeathEvent", _lastHitData.instigator.get(), _lastHitData.Shot(), _lastHitData.damage.fromExplosion);
  if (registry) registry->EnemyDestroyed(this);
  alive = false;
  EndHitFlash();
  ApplyDeathMaterial();
  DisableActiveSlowdownParticle();
  StopAllCoroutines();
  RemoveHealthBar();
  if (auto* trigger = gameObject()->GetComponentInChildren<EnemyTrigger>()) {
    platform::Scene* scene = gameObject()->scene();
    // A trigger on the enemy's own object goes alone, not with the body.
    if (trigger->gameObject() == gameObject())
      scene->Destroy(trigger);
    else
      scene->Destroy(trigger->gameObject());
  }
  if (dustClouds) dustClouds->emission.enabled = false;
  if (rigidbody) rigidbody->SetIsKinematic(true);
  if (useRagdoll) EnterRagdoll();
}

void NewEnemy::EnterRagdoll() {
  if (mainCollider) mainCollider->SetEnabled(false);
  if (animator) animator->SetEnabled(false);
  if (useNavMesh && navMeshAgent) navMeshAgent->SetEnabled(false);
  SetRagdollCollision(true);
  SetEnabled(false);
  RagDollController* ragdoll = ragDollController.get();
  if (!ragdoll) return;
  if (const Projectile* shot = _lastHitData.Shot()) {
    ragdoll->ForceFromProjectile(*shot, droppedCurrency);
    return;
  }
  platform::GameObject* from = _lastHitData.hitObject.get();
  const platform::Vector3 origin = from ? from->transform().position() : platform::Vector3{};
  if (_lastHitData.damage.fromExplosion)
    ragdoll->ForceFromExplosion(origin, droppedCurrency);
  else
    ragdoll->ForceFromCollision(origin, droppedCurrency);
}

}  // namespace qv
