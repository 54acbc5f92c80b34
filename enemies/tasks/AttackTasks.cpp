/*
 * Carries out tree-driven attacks, one OnUpdate call per tick. The gun tasks find the target's
 * position and a bullet pool and pass both to FireVolley; the explosive tasks place a copy of a
 * template at a socket and give it a callback that clears the ground marker. Those tasks and the
 * data helpers finish within one tick. The charge and the sweep instead answer Running and keep
 * their progress in members, so those members must be reset before the next run.
 */
#include "enemies/tasks/AttackTasks.h"

#include <algorithm>

#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "enemies/tasks/BehaviorTreeExtentions.h"
#include "platform/bt/Tree.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/IDamageable.h"
#include "player/Indicator.h"
#include "player/ProjectileController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// Null in, null out, so the gun tasks can ask before knowing whether a hub exists.
ProjectileController* ProjectilesOf(const GameController* hub) {
  return hub ? hub->projectileController.Get() : nullptr;
}

// With no enemy controller the base damage is used unchanged, so the blow still counts.
int Scaled(const GameAction& task, int base) {
  const EnemyController* registry = task.GetEnemyController();
  return registry ? registry->AdjustDamageForCurrentLevel(base) : base;
}

// Grenades and missiles call this once for each one launched. Without a controller nothing is
// counted.
void CountShot(const GameAction& task) {
  if (EnemyController* registry = task.GetEnemyController()) registry->OnEnemyShots.Invoke(1);
}

// The point aimed at; false when there is no live target.
bool TargetPoint(const bt::Var<bt::SharedGameObject>& target, platform::Vector3& at) {
  // Covers both an unbound variable and a bound one whose object is gone; either ends as null.
  const platform::GameObject* go = target.IsValid() ? target.Value().get() : nullptr;
  if (!go) return false;
  // The point is written only on success, so callers must test the result before reading it.
  at = go->transform().position();
  return true;
}

// A copy of a template's object at the point, with the template's rotation,
// under the holder's parent, switched on.
template <class T>
T* PlaceCopy(const T* templ, platform::Vector3 at, platform::GameObject* holder) {
  const platform::GameObject* shape = templ ? templ->gameObject() : nullptr;
  platform::Scene* scene = holder ? holder->scene() : nullptr;
  if (!shape || !scene) return nullptr;
  // The copy becomes a sibling of the holder, not a child, so it does not move along when the
  // enemy walks or turns.
  platform::Transform* parent = holder->transform().parent();
  platform::GameObject* copy = scene->Instantiate(*shape, at, shape->transform().rotation(), parent);
  if (!copy) return nullptr;
  // Lets a template that is kept switched off still give a live copy.
  copy->SetActive(true);
  return copy->GetComponent<T>();
}

// The damageable thing a collider belongs to: on its object or above it.
IDamageable* DamageableOf(platform::GameObject* go) {
  // Starts at the struck object and climbs, so a collider on a limb finds the component on the
  // body above it. The nearest one wins, and a null object ends the loop at once.
  for (platform::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (auto* d = t->gameObject()->GetComponent<IDamageable>()) return d;
  return nullptr;
}

}  // namespace

// ---- guns ----------------------------------------------------------------------------

void ShootWeapon::OnAwake() {
  GameAction::OnAwake();
  // Cleared first, so that waking again chooses a pool anew.
  poolChosen_ = false;
  if (weapon.IsValid() && weapon.Value()) {
    bulletPool.Reset(WeaponPool(ProjectilesOf(gameController), *weapon.Value()));
    poolChosen_ = true;
  }
}

bt::TaskStatus ShootWeapon::OnUpdate() {
  // The conditional makes a temporary copy, which the const reference keeps alive until the
  // function ends. The weapon thus stays the same through the volley, whatever happens to the
  // variable.
  const std::optional<Weapon>& held = weapon.IsValid() ? weapon.Value() : std::optional<Weapon>{};
  platform::Vector3 at;
  if (!held || !TargetPoint(target, at)) return bt::TaskStatus::Success;
  // Covers a variable that was still empty at wake and was filled later.
  if (!poolChosen_) {
    bulletPool.Reset(WeaponPool(ProjectilesOf(gameController), *held));
    poolChosen_ = true;
  }
  FireVolley(gameController, Self(), *held, bulletPool.get(), at, VolleyRules::Single);
  return bt::TaskStatus::Success;
}

bt::TaskStatus ShootWeapons::OnUpdate() {
  platform::Vector3 at;
  // The target's position is read once, before the loop, so every gun in the list aims at the same
  // point.
  if (!weapons.IsValid() || !TargetPoint(target, at)) return bt::TaskStatus::Success;
  ProjectileController* projectiles = ProjectilesOf(gameController);
  for (const Weapon& w : weapons.Value()) {
    // The list may mix guns, so the pool is looked up for each one. After the loop the member
    // holds the last gun's pool.
    bulletPool.Reset(WeaponPool(projectiles, w));
    FireVolley(gameController, Self(), w, bulletPool.get(), at, VolleyRules::List);
  }
  return bt::TaskStatus::Success;
}

bt::TaskStatus GetWeapon::OnUpdate() {
  // A list that shrank below the index starts over too.
  if (!weaponList.IsValid() || currentIndex < 0 ||
      currentIndex >= static_cast<int>(weaponList.Value().size())) {
    // Failure marks the end of a round. With three guns, three ticks succeed with entries 0, 1 and
    // 2, the fourth fails and resets, and the fifth gives entry 0 again.
    currentIndex = 0;
    return bt::TaskStatus::Failure;
  }
  if (storeWeapon.IsValid()) storeWeapon.SetValue(weaponList.Value()[static_cast<size_t>(currentIndex)]);
  ++currentIndex;
  return bt::TaskStatus::Success;
}

bt::TaskStatus GetWeaponCount::OnUpdate() {
  if (!weaponList.IsValid()) return bt::TaskStatus::Failure;
  // An empty list is a valid answer of 0 with success; only an unbound list fails.
  if (weaponCount.IsValid()) weaponCount.SetValue(static_cast<int>(weaponList.Value().size()));
  return bt::TaskStatus::Success;
}

// ---- explosives ------------------------------------------------------------------------

bt::TaskStatus ThrowGrenade::OnUpdate() {
  // Copied now because the callback runs later, when the tree variable may already hold another
  // marker.
  const platform::Ref<Indicator> marker = indicator.IsValid() ? indicator.Value() : platform::Ref<Indicator>();
  EnemyGrenade* grenade = nullptr;
  // This variable has two meanings: a template to copy when instantiate is on, the very grenade to
  // throw when it is off.
  EnemyGrenade* held = grenadePrefab.IsValid() ? grenadePrefab.Value().get() : nullptr;
  if (instantiate.Value()) {
    platform::Transform* socket = grenadeSocket.IsValid() ? grenadeSocket.Value().get() : nullptr;
    if (!held || !socket) return bt::TaskStatus::Success;
    grenade = PlaceCopy(held, socket->position(), Holder());
  } else {
    // One made earlier and kept in hand; once thrown (or gone) it is not thrown again.
    grenade = held;
    if (grenade && (grenade->launched || grenade->Exploded() || !grenade->gameObject()->activeInHierarchy()))
      return bt::TaskStatus::Success;
  }
  if (!grenade) return bt::TaskStatus::Success;
  const int scaled = Scaled(*this, grenadeDamage.Value());
  // When this is off, the grenade is only placed and stored. A later ThrowGrenade with instantiate
  // off can then throw it.
  if (throwImmediately.Value()) {
    // Read now and captured as a plain bool, so the callback needs neither the task nor its
    // variables.
    const bool destroyMarker = destroyOnHide.Value();
    grenade->Initialize(gameController, Self(), targetPosition.Value(), scaled, grenadeArea.Value(),
                        [marker, destroyMarker] {
                          // The marker may have been destroyed while the grenade was in flight, so
                          // it is looked up again here.
                          Indicator* m = marker.get();
                          if (!m) return;
                          if (destroyMarker) {
                            if (platform::Scene* scene = m->gameObject()->scene()) scene->Destroy(m->gameObject());
                          } else {
                            m->Hide(0);
                          }
                        });
    CountShot(*this);
  }
  // Stored whether or not the grenade was thrown, so later tasks can find it through either
  // variable.
  generatedGrenade.SetValue(platform::Ref<EnemyGrenade>(grenade));
  generatedObject.SetValue(platform::Ref<platform::GameObject>(grenade->gameObject()));
  return bt::TaskStatus::Success;
}

bt::TaskStatus LaunchMissile::OnUpdate() {
  const platform::Ref<Indicator> marker = indicator.IsValid() ? indicator.Value() : platform::Ref<Indicator>();
  const EnemyMissile* templ = Missile.IsValid() ? Missile.Value().get() : nullptr;
  platform::Transform* socket = missileSocket.IsValid() ? missileSocket.Value().get() : nullptr;
  if (!templ || !socket) return bt::TaskStatus::Success;
  EnemyMissile* missile = PlaceCopy(templ, socket->position(), Holder());
  if (!missile) return bt::TaskStatus::Success;
  // The target to follow is set before Initialize, so the missile already has it when it is
  // launched.
  if (followsTargetTransform.Value())
    if (platform::GameObject* followed = followTarget.IsValid() ? followTarget.Value().get() : nullptr)
      missile->SetFollowTarget(&followed->transform());
  missile->Initialize(gameController, Self(), targetPosition.Value(), missileDamage.Value(), missileArea.Value(),
                      [marker] {
                        if (Indicator* m = marker.get()) m->SetActive(false);
                      });
  CountShot(*this);
  return bt::TaskStatus::Success;
}

bt::TaskStatus EnemyGrenadeListOperation::OnUpdate() {
  if (!grenadeList.Get()) return bt::TaskStatus::Failure;
  // Works on a copy that is written back at the end, so a Remove that fails leaves the tree's list
  // untouched.
  std::vector<platform::Ref<EnemyGrenade>> list = grenadeList.Value();
  auto destroy = [](EnemyGrenade* g) {
    if (g && g->gameObject()->scene()) g->gameObject()->scene()->Destroy(g->gameObject());
  };
  switch (operation) {
    case EnemyGrenadeListOperations::Add:
      // Added without a check: a grenade already listed goes in twice, and an empty reference goes
      // in too until a Trim drops it.
      list.push_back(grenade.Value());
      break;
    case EnemyGrenadeListOperations::Remove: {
      EnemyGrenade* g = grenade.Value().get();
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == g; });
      if (!g || it == list.end()) return bt::TaskStatus::Failure;
      // Only the first match is erased, so a grenade listed twice stays listed once.
      list.erase(it);
      // Removed from the scene at the end of the frame, like every destroy.
      if (destroyOnRemove.Value()) destroy(g);
      break;
    }
    case EnemyGrenadeListOperations::RemoveAll:
      // Must come before the clear, which drops the references needed to destroy the grenades.
      if (destroyOnRemove.Value())
        for (const auto& r : list) destroy(r.get());
      list.clear();
      break;
    case EnemyGrenadeListOperations::Clear:
      // Forgets the grenades but leaves them in the scene, whatever destroyOnRemove says.
      list.clear();
      break;
    case EnemyGrenadeListOperations::Trim:
      std::erase_if(list, [](const auto& r) { return !r; });
      break;
  }
  grenadeList.SetValue(std::move(list));
  return bt::TaskStatus::Success;
}

bt::TaskStatus GetEnemyGrenade::OnUpdate() {
  const std::vector<platform::Ref<EnemyGrenade>>& list =
      grenades.IsValid() ? grenades.Value() : std::vector<platform::Ref<EnemyGrenade>>{};
  if (list.empty()) return bt::TaskStatus::Failure;
  // Only -1 asks for a random pick. Another negative index, such as -2, passes through and fails
  // the range check below.
  const int at = index.Value() == -1 ? platform::Random::Range(0, static_cast<int>(list.size())) : index.Value();
  if (at < 0 || at >= static_cast<int>(list.size())) return bt::TaskStatus::Failure;
  output.SetValue(list[static_cast<size_t>(at)]);
  return bt::TaskStatus::Success;
}

// ---- blows --------------------------------------------------------------------------------

void Charge::OnAwake() {
  GameAction::OnAwake();
  if (EnemyBase* self = Self(); self && self->rigidbody) {
    _rigidbody = self->rigidbody;
    // Remembered so that the end of a charge can give the body back its original setting.
    _isRigidbodyKinematic = _rigidbody->isKinematic();
  }
}

bt::TaskStatus Charge::OnUpdate() {
  if (!BehaviorTreeExtentions::AreVariablesValid(*this, {&speed, &hitCheckDistance, &hitCheckRadius, &collisionLayer}))
    return bt::TaskStatus::Failure;
  platform::Rigidbody* body = _rigidbody.get();
  platform::GameObject* holder = Holder();
  if (!body || !holder) return bt::TaskStatus::Failure;
  // Direction and speed are fixed on the first tick. Facing (0, 0, 1) at speed 8 gives a velocity
  // of (0, 0, 8), kept for the whole charge. The body must stop being kinematic for that velocity
  // to drive it.
  if (firstPass) {
    firstPass = false;
    body->SetIsKinematic(false);
    _direction = holder->transform().forward();
    _targetVelocity = _direction * speed.Value();
  }
  // Restores the speed when contacts or drag have changed it. Slowed from 8 to 7.9, the squared
  // difference is 0.01, above the limit of 0.001, so it is set again.
  if ((body->velocity() - _targetVelocity).sqrMagnitude() > 0.001f) body->SetVelocity(_targetVelocity);
  platform::RaycastHit hit;
  if (platform::Physics::SphereCast(holder->transform().position(), hitCheckRadius.Value(),
                                    holder->transform().forward(), hit, hitCheckDistance.Value(),
                                    collisionLayer.Value()))
    _hitObject.Reset(hit.gameObject());
  platform::GameObject* struck = _hitObject.get();
  // Nothing struck yet, so the charge goes on; it takes a hit to end it with Success.
  if (!struck) return bt::TaskStatus::Running;
  // Damage goes to the top object of whatever was struck. A wall with nothing damageable there
  // still ends the charge, without damage.
  platform::Transform* root = struck->transform().root();
  if (auto* target = root ? root->gameObject()->GetComponent<IDamageable>() : nullptr)
    target->ReceiveHitOther(holder, holder, Damage(Scaled(*this, hitDamage.Value()), false, false, false));
  // Without this reset and the next, a new charge would end at once on the old hit and keep the
  // old direction.
  _hitObject.Reset();
  firstPass = true;
  body->SetIsKinematic(_isRigidbodyKinematic);
  return bt::TaskStatus::Success;
}

void SweepAttack::OnAwake() {
  GameAction::OnAwake();
  // Scaled once at wake, then used for every hit of every sweep.
  scaledDamage = Scaled(*this, damage.Value());
}

void SweepAttack::OnStart() {
  storeHit.SetValue(false);
  timePassed = 0;
  platform::GameObject* holder = Holder();
  startRot = holder ? holder->transform().eulerAngles() : platform::Vector3{0, 0, 0};
  // The sum is deliberately left unwrapped: from 300 degrees a sweep of 90 ends at 390, so it
  // turns forward by 90. Wrapped to 30, it would turn back by 270.
  endRot = startRot + platform::Vector3{0, sweepAngle.Value(), 0};
}

bt::TaskStatus SweepAttack::OnUpdate() {
  // Tested before any work, so a duration of 0 succeeds without casting a ray. With a duration of
  // 1 and ticks of 0.25 seconds, four ticks sweep and the fifth succeeds.
  if (timePassed >= duration.Value()) return bt::TaskStatus::Success;
  platform::GameObject* holder = Holder();
  if (!holder) return bt::TaskStatus::Failure;
  // With hitOnce off, each tick on which the ray meets a target deals damage again.
  if (!(storeHit.Value() && hitOnce.Value())) {
    // Wraps any number into 0 to 31, since shifting by a negative or too large count is undefined.
    // So 35 becomes 3, and -1 becomes 31.
    const int layer = ((targetLayer.Value() % 32) + 32) % 32;
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(holder->transform().position(), holder->transform().forward(), hit,
                                   sweepRange.Value(), 1 << layer))
      if (IDamageable* target = DamageableOf(hit.gameObject())) {
        target->ReceiveHitOther(holder, holder, Damage(scaledDamage, false, false, false));
        DevLog::Log(holder, "SWEEP HIT");
        storeHit.SetValue(true);
      }
  }
  // Time advances after the ray, so the first ray points along the starting direction.
  timePassed += platform::Time::deltaTime();
  // May exceed 1 on the last tick: a duration of 1 with ticks of 0.3 seconds ends at 1.2, and the
  // curve is read there.
  const float t = duration.Value() > 0 ? timePassed / duration.Value() : 1.0f;
  const float k = sweepCurve.Value().Evaluate(t);
  // The curve's value is the share of the turn done. From 30 to 120 degrees, a value of 0.5 gives
  // 75. It is not clamped, so a value above 1 swings past the end.
  holder->transform().SetEulerAngles(startRot + (endRot - startRot) * k);
  return bt::TaskStatus::Running;
}

// ---- data ------------------------------------------------------------------------------------

bt::TaskStatus GetProjectileData::OnUpdate() {
  // Fails for an unbound variable and for a bound one that holds no shot.
  if (!inProjectile.IsValid() || !inProjectile.Value()) return bt::TaskStatus::Failure;
  const Projectile& shot = *inProjectile.Value();
  BehaviorTreeExtentions::TrySetValue(*this, storeDirection, shot.direction);
  BehaviorTreeExtentions::TrySetValue(*this, storeKnockback, shot.knockBack);
  BehaviorTreeExtentions::TrySetValue(*this, storeSpeed, shot.speed);
  BehaviorTreeExtentions::TrySetValue(*this, storeDamage, shot.damage);
  return bt::TaskStatus::Success;
}

bt::TaskStatus GetEnemyData::OnUpdate() {
  EnemyBase* e = enemy.IsValid() ? enemy.Value().get() : nullptr;
  if (!e) return bt::TaskStatus::Failure;
  BehaviorTreeExtentions::TrySetValue(*this, storeGameObject, platform::Ref<platform::GameObject>(e->gameObject()));
  BehaviorTreeExtentions::TrySetValue(*this, storeHealth, e->health);
  // A dead enemy whose object still exists succeeds with false here; only a missing enemy fails
  // the task.
  BehaviorTreeExtentions::TrySetValue(*this, storeIsAlive, e->IsAlive());
  return bt::TaskStatus::Success;
}

}  // namespace qv
