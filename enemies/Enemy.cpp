/*
 * Runs an enemy from setup to removal. OnFrame waits for the hero to come into range and then asks
 * for attacks, while SetState sends state changes through one routine that starts the idle,
 * walking or attacking routine. Those routines ask for the next state through SetState again,
 * which closes the loop. Both DoDamage forms alert the neighbours, lower health through TakeHit
 * and call Die at zero. Die stops the routines before it drops props and hands the body over, and
 * the alive flag keeps later damage and state changes out.
 */
#include "enemies/Enemy.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/SoundSettings.h"
#include "enemies/DroppableProps.h"
#include "enemies/EnemyController.h"
#include "player/EnemyTrigger.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "player/PlayerInstance.h"
#include "player/Projectile.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"
#include "toolkit/Distance.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

namespace {
constexpr int kWallsLayer = 10;
constexpr int kDestructibleWallsLayer = 27;
constexpr float kPatrolStep = 0.2f;
constexpr float kWanderSampleRadius = 5;

// Rounds down, also below zero: 2.9 gives 2 and -0.5 gives -1.
int Floored(float v) { return static_cast<int>(std::floor(v)); }
}  // namespace

void Enemy::OnInitialize() {
  EnemyBase::OnInitialize();
  layer = gameObject()->layer();
  if (gameController && gameController->levelController.Get())
    levelController.Reset(gameController->levelController.Get());
  // Both setters overwrite the field they are given with its scaled value, so this must run once
  // per enemy: with a factor of 1.5, 10 becomes 15, and a second pass would make it 22.
  SetAttackDamage(attackDamage);
  SetCollisionDamage(collisionDamage);
  InitializeNavAgent();
  if (AnimatorContains(attackSpeedParameter)) animator->SetFloat(attackSpeedParameter, attackSpeed);
  if (useAIStates) SetState(EnemyState::idle);
}

// --- damage scaling ---

void Enemy::SetAttackDamage(int d) {
  const EnemyLinks& l = Links();
  attackDamage = l.Completed() ? AdjustDamage(d) : d;
}

void Enemy::SetCollisionDamage(int d) {
  const EnemyLinks& l = Links();
  if (!l.Completed()) {
    collisionDamage = 0;  // no contact damage in the first run
    return;
  }
  // Floor 1 reads the curve at 0. Rounding down after each factor makes their order count: damage
  // 5 with multiplier 1.25 and curve 1.5 goes 6.25, 6, 9.
  const float m = l.Curve(InternalUpgradeID::EnemyDamage, l.Floor() - 1);
  collisionDamage = Floored(m * static_cast<float>(Floored(l.DamageMultiplier() * static_cast<float>(d))));
}

int Enemy::AdjustDamage(int v) const {
  const EnemyLinks& l = Links();
  const float m = l.Curve(InternalUpgradeID::EnemyDamage, l.Floor() - 1);
  // The curve comes first here: damage 5 with curve 1.5 and multiplier 1.25 goes 7.5, 7, 8.75 and
  // ends at 8.
  return Floored(l.DamageMultiplier() * static_cast<float>(Floored(m * static_cast<float>(v))));
}

void Enemy::ProcessStatOverrides(const EnemyStatOverrides& o) {
  if (o.mutateHealth) {
    if (o.healthType == MutatorValueType::multiplier) {
      SetHealth(Floored(o.healthMultiplier * static_cast<float>(maxHealth)));
    } else {
      health = o.health;
      maxHealth = o.health;
    }
  }
  if (o.mutateDamage) {
    if (o.damageType == MutatorValueType::multiplier) {
      SetCollisionDamage(Floored(o.damageMultiplier * static_cast<float>(collisionDamage)));
      SetAttackDamage(Floored(o.damageMultiplier * static_cast<float>(attackDamage)));
    } else {
      // Fixed damage is stored directly, past the scaling in the two setters.
      collisionDamage = o.damage;
      attackDamage = o.damage;
    }
  }
  if (o.mutateMovementSpeed) {
    platform::NavMeshAgent* agent = navMeshAgent.get();
    if (o.movementSpeedType == MutatorValueType::multiplier) {
      const float k = o.movementSpeedMultiplier;
      // The product is rounded down to a whole number: 3.5 times 1.5 gives 5. moveSpeed is stored
      // even without an agent.
      moveSpeed = static_cast<float>(Floored(k * moveSpeed));
      if (agent) {
        agent->SetSpeed(moveSpeed);
        agent->SetAngularSpeed(static_cast<float>(Floored(agent->angularSpeed() * k)));
        agent->SetAcceleration(static_cast<float>(Floored(agent->acceleration() * k)));
      }
    } else {
      moveSpeed = static_cast<float>(o.movementSpeed);
      if (agent) {
        agent->SetSpeed(static_cast<float>(o.movementSpeed));
        agent->SetAngularSpeed(static_cast<float>(o.angularSpeed));
        agent->SetAcceleration(static_cast<float>(o.acceleration));
      }
    }
  }
}

// A true result also proves that animator is set, which is why callers use it unchecked
// afterwards.
bool Enemy::AnimatorContains(const std::string& name) const {
  return animator && animator->HasParameter(name);
}

// --- ranges ---

bool Enemy::inAttackRange() const {
  // The reach is twice the field: attackRange 50 counts as in range below 100 units. No target
  // means out of range.
  return target && (target->transform()->position() - GetPosition()).magnitude() < 2 * attackRange;
}

bool Enemy::inChaseRange() const {
  return target && (target->transform()->position() - GetPosition()).magnitude() < 2 * chaseRange;
}

bool Enemy::CheckForPlayerInRange() const {
  const EnemySettings& settings = Settings();
  if (!settings.haveRange) return true;
  if (!target) return false;
  const float range = overrideActiveRange ? activeRange : settings.enemyRange;
  return Distance::IsInRange(GetPosition(), target->transform()->position(), range);
}

// --- per frame and physics step ---

void Enemy::OnFrame() {
  if (forceWait) return;
  // The range check runs until it first succeeds; from then on this method looks for attacks
  // instead.
  if (isActive)
    HandleAttack();
  else
    isActive = CheckForPlayerInRange();
}

void Enemy::OnPhysicsStep() {
  if (forceWait || isKnockback) return;
  HandleFixedUpdate();
}

void Enemy::HandleAttack() {
  // The state test keeps a running attack from being restarted on each frame.
  if (currentState != EnemyState::attacking && inAttackRange()) SetState(EnemyState::attacking);
}

// --- states ---

// An agent pushed off the mesh (a knock-back, a tree's own motion) takes no
// destination until the mesh has it again.
bool Enemy::AgentReady() const {
  return navMeshAgent && navMeshAgent->enabled() && navMeshAgent->gameObject()->activeInHierarchy() &&
         navMeshAgent->isOnNavMesh();
}

void Enemy::SetState(EnemyState newState) {
  // One pending change at a time: a newer request cancels one that is still waiting, so the latest
  // wins.
  StopCoroutine(setStateRoutine);
  setStateRoutine = StartCoroutine(SetStateRoutine(newState));
}

platform::Routine Enemy::SetStateRoutine(EnemyState newState) {
  if (!alive) co_return;
  // Nobody moves before the registry wakes the floor, not even to wander.
  while (!registry || !registry->EnemiesEnabled()) co_await platform::NextFrame{};
  // Until the enemy is active, the request is held here and a new nearby point is drawn every 0.2
  // seconds; then the requested state goes ahead.
  if (!isActive) {
    if (AnimatorContains(walkParameter)) animator->SetBool(walkParameter, true);
    while (!isActive) {
      PatrolNearby();
      co_await platform::Wait(kPatrolStep);
    }
  }
  while (forceWait) co_await platform::NextFrame{};
  while (!levelController || !registry || !registry->EnemiesEnabled()) co_await platform::NextFrame{};
  if (!useAIStates) co_return;
  if (AnimatorContains(walkParameter)) animator->SetBool(walkParameter, newState != EnemyState::idle);
  if (AnimatorContains(attackParameter))
    animator->SetBool(attackParameter, newState == EnemyState::attacking);
  if (useNavMesh && AgentReady()) {
    navMeshAgent->SetIsStopped(false);
    navMeshAgent->SetStoppingDistance(0);
    // A destination at its own position drops the old path, so the next state starts from rest.
    navMeshAgent->SetDestination(GetPosition());
  }
  // The request runs under its own handle, so a state routine that asked for the change can be
  // stopped without losing the request.
  StopCoroutine(currentStateRoutine);
  switch (newState) {
    case EnemyState::idle: currentStateRoutine = StartCoroutine(DoIdle()); break;
    case EnemyState::walking: currentStateRoutine = StartCoroutine(DoWalking()); break;
    case EnemyState::attacking: currentStateRoutine = StartCoroutine(DoAttacking()); break;
  }
  currentState = newState;
}

platform::Routine Enemy::DoIdle() {
  if (!ignoreFirstIdle) co_await platform::Wait(randomIdleStayTime.GetRandom());
  SetState(EnemyState::walking);
}

platform::Routine Enemy::DoWalking() {
  if (!alive) co_return;
  // Out of chase range the enemy makes one trip to a random point and returns to idle, which asks
  // for walking again.
  if (!inChaseRange()) {
    targetPosition = GetRandomPosition();
    if (AgentReady()) navMeshAgent->SetDestination(targetPosition);
    // The agent gets a frame to take up the new path before its remaining distance is read.
    // Without an agent both waits below fall through.
    co_await platform::NextFrame{};
    while (navMeshAgent && !navMeshAgent->isOnNavMesh()) co_await platform::NextFrame{};
    while (navMeshAgent && navMeshAgent->remainingDistance() >= 1) co_await platform::NextFrame{};
    SetState(EnemyState::idle);
    co_return;
  }
  while (true) {
    if (!inChaseRange()) {
      SetState(EnemyState::idle);
      co_return;
    }
    targetPosition = GetTargetPosition();
    if (AgentReady()) navMeshAgent->SetDestination(targetPosition);
    // The chase point is refreshed at uneven intervals: reactionTime 2 with offsets from -0.5 to
    // 0.5 waits 1.5 to 2.5 seconds.
    const float offset = platform::Random::Range(reactionTimeRandomOffset.x, reactionTimeRandomOffset.y);
    co_await platform::Wait(reactionTime + offset);
  }
}

platform::Routine Enemy::DoAttacking() {
  if (navMeshAgent) navMeshAgent->SetStoppingDistance(attackRange - 0.1f);
  while (true) {
    if (!inAttackRange()) {
      SetState(EnemyState::idle);
      co_return;
    }
    if (target) UtilityExtensions::LookAtHorizontal(transform(), target->transform()->position());
    co_await platform::NextFrame{};
  }
}

platform::Vector3 Enemy::GetTargetPosition() const {
  if (!target) return GetPosition();
  const platform::Vector3 hero = target->transform()->position();
  // The flat disc's y becomes world z, so enemies spread round the hero at the hero's own height.
  const platform::Vector2 disc = platform::Random::insideUnitCircle() * randomAttackOffset;
  return {hero.x + disc.x, hero.y, hero.z + disc.y};
}

platform::Vector3 Enemy::GetRandomPosition() const {
  const platform::Vector3 here = GetPosition();
  // Normalising leaves just the heading, and the distance comes from randomPositionRange: heading
  // (0.6, 0.8) at 5 lands 3 along x and 4 along z. A zero draw has no heading, so it takes the x
  // axis.
  platform::Vector2 dir = platform::Random::insideUnitCircle().normalized();
  if (dir.sqrMagnitude() == 0) dir = {1, 0};
  const float distance = randomPositionRange.GetRandom();
  const platform::Vector3 drawn{here.x + dir.x * distance, here.y, here.z + dir.y * distance};
  platform::NavMeshHit hit;
  const int walkable = platform::NavMesh::GetAreaFromName("Walkable");
  // Areas are bits in the mask: index 0 gives 1, index 3 gives 8. A negative index can't be
  // shifted, so all areas are allowed then.
  const int mask = walkable >= 0 ? (1 << walkable) : platform::NavMesh::AllAreas;
  // A miss reports no usable point: the enemy stays where it is.
  if (!platform::NavMesh::SamplePosition(drawn, hit, kWanderSampleRadius, mask) || !hit.hit) return here;
  return hit.position;
}

void Enemy::PatrolNearby() {
  if (!useNavMesh) return;
  targetPosition = GetRandomPosition();
  if (AgentReady()) navMeshAgent->SetDestination(targetPosition);
}

void Enemy::OnContact(const platform::Collision& contact) {
  platform::GameObject* other = contact.gameObject();
  if (other && (other->layer() == kWallsLayer || other->layer() == kDestructibleWallsLayer))
    SetState(EnemyState::idle);
  const bool touching = contact.contactCount() > 0;
  collisionEffects.DoPizzazz(transform(), other ? other->layer() : -1, true,
                             touching ? contact.GetContact(0).point : platform::Vector3{},
                             touching ? contact.GetContact(0).normal : platform::Vector3{});
}

void Enemy::SetTarget(PlayerInstance* hero) {
  EnemyBase::SetTarget(hero);
  SetState(EnemyState::idle);
}

void Enemy::RevivePushBack(platform::Vector3 force) {
  // Set before the routine starts, so OnPhysicsStep holds back from the first step of the push.
  isKnockback = true;
  StartCoroutine(ReviveKnockback(force));
}

platform::Routine Enemy::ReviveKnockback(platform::Vector3 force) {
  // An enabled agent would steer against the push, so it stays off until the end. A kinematic body
  // ignores forces, so it is made dynamic for the same time.
  if (useNavMesh && navMeshAgent) navMeshAgent->SetEnabled(false);
  const bool wasKinematic = rigidbody && rigidbody->isKinematic();
  if (rigidbody && wasKinematic) rigidbody->SetIsKinematic(false);
  float timer = Settings().baseKockBackDuration;
  while (timer > 0) {
    timer -= platform::Time::fixedDeltaTime();
    // The push is a speed kept up for the push's time: topped up each step,
    // never added on top of itself, which would fling the body through walls.
    if (rigidbody) {
      // For a push of length 10 and a body moving at 7 along it, 3 is added; at 10 or more nothing
      // is.
      const float speed = force.magnitude();
      const platform::Vector3 way = speed > 0 ? force / speed : platform::Vector3{0, 0, 0};
      const float along = platform::Vector3::Dot(rigidbody->velocity(), way);
      if (along < speed) rigidbody->AddForce(way * (speed - along), platform::ForceMode::VelocityChange);
    }
    co_await platform::WaitFixedStep{};
  }
  isKnockback = false;
  SetState(EnemyState::idle);
  if (rigidbody) {
    rigidbody->SetVelocity({0, 0, 0});
    rigidbody->SetIsKinematic(wasKinematic);
  }
  if (useNavMesh && navMeshAgent) {
    navMeshAgent->SetEnabled(true);
    navMeshAgent->SetVelocity({0, 0, 0});
  }
}

// --- hits and damage ---

void Enemy::Hit(platform::GameObject* obj, const Projectile& projectile, platform::Vector3 /*position*/) {
  if (SoundSettings* sounds = soundSettings()) {
    const auto& table = IsBoss() ? sounds->SFX.bossHit : sounds->SFX.enemyHit;
    PlaySFX(table.GetSFX(type), GetPosition());
  }
  DoDamage(projectile, obj);
  // The alive test comes after the damage, so a killing shot leaves the motion to the death code.
  if (projectile.knockBack > 0 && alive) KnockBack(projectile.direction * projectile.knockBack);
  if (AnimatorContains(hitParameter)) animator->SetTrigger(hitParameter);
  if (health > 0) {
    const int tolerance = overrideHitTolerance ? maxHitTolerance : Settings().maxHitTolerance;
    if (++myHitTolerance >= tolerance) myHitTolerance = 0;
    HitFlash();
  }
}

void Enemy::TakeHit(int damage, bool critical) {
  // The event gets the health really lost, so it must fire before the subtraction: health 5 and
  // damage 8 report 5, leave 0 and pass 8 to the popup.
  OnHit.Invoke(std::min(health, damage));
  health = std::max(0, health - damage);
  HealthChanged(true);
  CreateDamagePopup(damage, critical);
}

void Enemy::DoDamage(const Projectile& projectile, platform::GameObject* from) {
  if (!alertedEnemies) AlertNearbyEnemies();
  if (!alive) return;
  const Damage rolled = projectile.RecalculateDamage();
  TakeHit(rolled.amount, rolled.isCritical);
  if (health <= 0) Die(from, &projectile, false);
}

void Enemy::DoDamage(int damage, platform::GameObject* from, bool fromExplosion) {
  if (!alertedEnemies) AlertNearbyEnemies();
  if (!alive) return;
  TakeHit(damage, false);
  if (health <= 0) Die(from, nullptr, fromExplosion);
}

void Enemy::AlertNearbyEnemies() {
  alertedEnemies = true;
  if (!registry) return;
  for (EnemyBase* other : registry->GetEnemiesInRange(GetPosition(), Settings().alertRange)) {
    if (!other) continue;
    if (auto* classic = dynamic_cast<Enemy*>(other)) classic->AlertEnemy();
    // The tree family hears it through its own alert event.
    else other->OnAlerted(gameObject(), target ? target->gameObject() : nullptr);
  }
}

void Enemy::AlertEnemy() {
  // Marks this one as having alerted too, so its first hit doesn't spread the alarm further;
  // isActive wakes it without a range check.
  alertedEnemies = true;
  isActive = true;
}

// --- death ---

void Enemy::CheckForPropDrop(platform::GameObject* fromObject, const Projectile* projectile,
                             bool fromExplosion) {
  // The chance runs from 0 to 1: at 0.25 about one death in four drops props, and it is one draw
  // for the whole list.
  if (platform::Random::value() > Settings().propDropChance) return;
  DropProps(fromObject, projectile, fromExplosion);
}

void Enemy::DropProps(platform::GameObject* fromObject, const Projectile* projectile, bool fromExplosion) {
  const EnemyArtSettings* art = Art();
  for (auto& ref : droppablePropsList) {
    DroppableProps* prop = ref.get();
    if (!prop) continue;
    // Loose from the body, so the body's fall and removal leave it tumbling.
    prop->transform()->SetParent(transform()->parent(), true);
    prop->DropProp(fromObject, projectile, fromExplosion);
    if (!changeMaterialOnDeath || !art || !prop->myRenderer) continue;
    if (const EnemyPropDeathMaterial* dead = art->propDeathMaterialList.GetPropDeathMaterial(prop->deathPropMatID))
      if (dead->propDeathMaterial) prop->myRenderer->SetSharedMaterial(dead->propDeathMaterial);
  }
}

void Enemy::Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) {
  // A flash cut short here would leave the body in the hit colour for good.
  EndHitFlash();
  // Ends the state, patrol and knock-back routines. FallOver starts its own routine later, so this
  // must come first.
  StopAllCoroutines();
  if (SoundSettings* sounds = soundSettings()) {
    const auto& table = IsBoss() ? sounds->SFX.bossDeath : sounds->SFX.enemyDeath;
    PlaySFX(table.GetSFX(type), GetPosition());
  }
  // Props leave the body before it can be destroyed, or they would go with it.
  CheckForPropDrop(from, projectile, fromExplosion);
  alive = false;
  deathEffects.DoPizzazz(transform(), from ? from->layer() : -1, true);
  RemoveHealthBar();
  if (dustClouds) dustClouds->emission.enabled = false;
  if (registry) registry->EnemyDestroyed(this);
  ApplyDeathMaterial();
  DisableActiveSlowdownParticle();
  platform::Scene* scene = gameObject()->scene();
  if (!useRagdoll) {
    scene->Destroy(gameObject());
    return;
  }
  // The body stays where it fell: no collider, hit trigger, animation or agent.
  if (auto* own = gameObject()->GetComponent<platform::Collider>()) scene->Destroy(own);
  if (auto* trigger = gameObject()->GetComponentInChildren<EnemyTrigger>()) {
    // A trigger on the enemy's own object goes alone, not with the body.
    if (trigger->gameObject() == gameObject())
      scene->Destroy(trigger);
    else
      scene->Destroy(trigger->gameObject());
  }
  if (animator) scene->Destroy(animator.get());
  if (navMeshAgent) scene->Destroy(navMeshAgent.get());
  const platform::Vector3 origin = from ? from->transform().position() : platform::Vector3{};
  if (RagDollController* ragdoll = ragDollController.get()) {
    if (projectile)
      ragdoll->ForceFromProjectile(*projectile, droppedCurrency);
    else if (fromExplosion)
      ragdoll->ForceFromExplosion(origin, droppedCurrency);
    else
      ragdoll->ForceFromCollision(origin, droppedCurrency);
  } else {
    DevLog::LogWarning(this, "{0} has no ragdoll; it tips over instead", gameObject()->name());
    // For a shot the source point is set one direction behind the body, so the fall follows the
    // shot's path.
    FallOver(projectile ? GetPosition() - projectile->direction : origin);
  }
  SetEnabled(false);
}

void Enemy::FallOver(platform::Vector3 from) {
  platform::Vector3 away = GetPosition() - from;
  away.y = 0;
  // A blow from straight above or below leaves no sideways direction, so the body falls backwards.
  if (away.sqrMagnitude() < 1e-6f) away = -transform()->forward();
  away = away.normalized();
  // Tip over about the horizontal axis across the blow.
  const platform::Vector3 axis = platform::Vector3::Cross(platform::Vector3::up(), away);
  // The lambda captures nothing: its arguments are copied into the coroutine, while captures would
  // die with the lambda object. The Ref is tested again after waiting, as the enemy may be gone by
  // then.
  StartCoroutine([](platform::Ref<Enemy> self, platform::Vector3 axis) -> platform::Routine {
    constexpr float kTipTime = 0.3f;
    constexpr float kRemoveAfter = 5;
    const platform::Quaternion start = self->transform()->rotation();
    float t = 0;
    while (t < kTipTime) {
      t += platform::Time::deltaTime();
      if (!self) co_return;
      const float k = std::min(1.0f, t / kTipTime);
      // Turning from the stored start rather than step by step avoids drift: at 0.15 seconds k is
      // 0.5 and the tilt is 45 degrees.
      self->transform()->SetRotation(platform::Quaternion::AngleAxis(90 * k, axis) * start);
      co_await platform::NextFrame{};
    }
    co_await platform::Wait(kRemoveAfter - kTipTime);
    if (self) self->gameObject()->scene()->Destroy(self->gameObject());
  }(platform::Ref<Enemy>(this), axis));
}

void Enemy::ToggleRenderers(bool state) {
  for (const auto& r : enemyRenderers)
    if (r) r->SetEnabled(state);
}

}  // namespace qv
