/*
 * Turns bullet events into extra attacks: OnFire starts a burst of grenades, mines, missiles or
 * aimed shots, while OnHit sets off a blast or a rain area. An OnFire first passes through Proc,
 * then fixes the damage from the triggering projectile and hands a coroutine to the hub, which
 * runs it over the following frames. Each burst step looks up its modifier again, so level, delay
 * and prefab follow changes made while the burst is running. SpawnContext is the shared way to the
 * hub, hero and floor, and a null from it makes the caller give up quietly.
 */
#include "player/SpawningModifiers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GameController.h"
#include "player/EnemyTarget.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/IDamageable.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "player/ThrownProjectiles.h"
#include "run/LevelController.h"

namespace qv {

GameController* SpawnContext::Hub() {
  // Gives null when there is no controller or when it is of another type, so callers test the
  // result before going further.
  return dynamic_cast<GameController*>(AbstractGameController::AbstractGC());
}

PlayerInstance* SpawnContext::Hero() {
  GameController* hub = Hub();
  PlayerController* players = hub ? hub->playerController.Get() : nullptr;
  return players ? players->Player() : nullptr;
}

platform::Transform* SpawnContext::FloorRoot() {
  GameController* hub = Hub();
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  return level && level->levelParent ? &level->levelParent->transform() : nullptr;
}

platform::GameObject* SpawnContext::SpawnObject(const platform::GameObject* original, platform::Vector3 position) {
  GameController* hub = Hub();
  // The scene comes from the hub's own object, so without a hub there is nowhere to put the copy.
  if (!original || !hub || !hub->gameObject()->scene()) return nullptr;
  platform::GameObject* go = hub->gameObject()->scene()->Instantiate(*original, FloorRoot());
  go->transform().SetPosition(position);
  go->transform().SetRotation(platform::Quaternion::identity());
  // Activation comes last, so a copy of an inactive template is already placed and unrotated when
  // it wakes.
  go->SetActive(true);
  return go;
}

namespace {

// One burst step per level, a delay apart, read each step; the burst ends
// once the hero is gone instead of reading a hero that no longer exists.
platform::Routine GrenadeBurst(std::weak_ptr<const GrenadeModifier> owner, platform::Ref<PlayerInstance> hero,
                               platform::Vector3 target, int damage) {
  // With level 3 and a delay of 0.5, grenades leave at 0, 0.5 and 1.0 seconds, and the check after
  // the third wait ends the burst. The target point is a copy taken when the shot was fired, so
  // every grenade aims at the same spot while its start follows the hero. A spawn that fails still
  // uses up its step and its wait.
  for (int i = 0;; ++i) {
    // The locked pointer lives to the end of the loop body, so the modifier cannot vanish during
    // the wait; it is released before the next lock.
    const auto modifier = owner.lock();
    if (!modifier || i >= modifier->Level() || !hero) co_return;
    const platform::Ref<Grenade> prefab = modifier->grenadePrefab;
    if (Grenade* g = SpawnContext::Spawn(prefab.get(), hero->transform()->position() + platform::Vector3::up(),
                                         hero.get()))
      g->Launch(target, damage);
    co_await platform::Wait(modifier->delayBetweenGrenades);
  }
}

platform::Routine MineBurst(std::weak_ptr<const MineModifier> owner, int damage) {
  for (int i = 0;; ++i) {
    const auto modifier = owner.lock();
    // The hero is looked up again on each step instead of being passed in, so the mines drop from
    // whoever is the current hero.
    PlayerInstance* hero = SpawnContext::Hero();
    if (!modifier || i >= modifier->Level() || !hero) co_return;
    const platform::Ref<Mine> prefab = modifier->minePrefab;
    if (Mine* m = SpawnContext::Spawn(prefab.get(), hero->transform()->position() + platform::Vector3::up(), hero))
      m->ThrowMine(modifier->spread, damage, modifier->explodeAfter);
    co_await platform::Wait(modifier->delayBetweenMines);
  }
}

platform::Routine MissileBurst(std::weak_ptr<const HomingMissileModifier> owner, platform::Ref<PlayerInstance> hero,
                               int damage) {
  for (int i = 0;; ++i) {
    const auto modifier = owner.lock();
    if (!modifier || i >= modifier->Level() || !hero) co_return;
    const platform::Ref<HomingMissile> prefab = modifier->misslePrefab;
    if (HomingMissile* m = SpawnContext::Spawn(prefab.get(), hero->transform()->position(), hero.get()))
      m->Launch(damage);
    co_await platform::Wait(modifier->delayBetweenMissiles);
  }
}

// The burst holds its modifier weakly: a modifier dropped with its run ends its bursts.
template <class T>
std::weak_ptr<const T> Self(const T* m) {
  // If no shared pointer owns the modifier, the lock gives null and the result is empty, so a
  // burst started with it stops at its first check.
  return std::static_pointer_cast<const T>(m->weak_from_this().lock());
}

// Gate for the modifiers that work by proc. The count rises only after the check has said no, and
// a yes starts it again from zero. Calling this twice for one event would count or reset twice.
bool Proc(ProcBasedModifier& m) {
  if (!m.IsAvailable()) {
    ++m.shotsTaken;
    return false;
  }
  m.shotsTaken = 0;
  return true;
}

void StartOnHub(platform::Routine routine) {
  if (GameController* hub = SpawnContext::Hub()) hub->StartCoroutine(std::move(routine));
}

}  // namespace

void GrenadeModifier::OnFire(Projectile& projectile, const NewProjectile&) {
  if (!Proc(*this)) return;
  // The proc is already spent here, so a missing hero loses this burst and the count still starts
  // over.
  PlayerInstance* hero = SpawnContext::Hero();
  if (!hero) return;
  StartOnHub(GrenadeBurst(Self<GrenadeModifier>(this), platform::Ref<PlayerInstance>(hero), projectile.targetPosition,
                          projectile.damage));
}

void MineModifier::OnFire(Projectile& projectile, const NewProjectile&) {
  if (!Proc(*this)) return;
  // Rounds down: a multiplier of 0.5 on a 7 damage shot gives 3. The value is worked out once, so
  // all mines of the burst share it.
  const int damage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(projectile.damage)));
  StartOnHub(MineBurst(Self<MineModifier>(this), damage));
}

void HomingMissileModifier::OnFire(Projectile& projectile, const NewProjectile&) {
  if (!Proc(*this)) return;
  PlayerInstance* hero = SpawnContext::Hero();
  if (!hero) return;
  StartOnHub(MissileBurst(Self<HomingMissileModifier>(this), platform::Ref<PlayerInstance>(hero), projectile.damage));
}

PlayerBullet* ShatterModifier::Template() const { return prefab.get(); }

namespace {

platform::Routine TargetBurst(std::weak_ptr<const TargetShotModifier> owner, platform::Ref<PlayerInstance> hero,
                              int damage) {
  for (int i = 0;; ++i) {
    const auto modifier = owner.lock();
    if (!modifier || i >= modifier->Level() || !hero) co_return;
    // A step without a valid target still counts toward the level. With level 3 and no target at
    // all, the three steps pass at once and the burst ends without a shot.
    ITargetable* target = hero->currentTarget;
    if (!target || !target->IsTargetable()) continue;  // nothing this step, and no wait
    GameController* hub = SpawnContext::Hub();
    ProjectileController* fire = hub ? hub->projectileController.Get() : nullptr;
    if (!fire) co_return;
    const platform::Vector3 start =
        hero->shootFrom ? hero->shootFrom->position() : hero->transform()->position();
    Projectile shot = fire->CreateNewBaseProjectile(start, target->GetPosition());
    shot.damage = damage;
    // Shape runs after damage and speed are set, so a subclass has the last word on every field of
    // the shot.
    shot.speed = modifier->speed;
    modifier->Shape(shot);
    fire->FireProjectile(modifier->Template(), shot, hero.get());
    co_await platform::Wait(modifier->Delay());
  }
}

}  // namespace

void TargetShotModifier::OnFire(Projectile& projectile, const NewProjectile&) {
  if (!Proc(*this)) return;
  PlayerInstance* hero = SpawnContext::Hero();
  if (!hero) return;
  const int damage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(projectile.damage)));
  StartOnHub(TargetBurst(Self<TargetShotModifier>(this), platform::Ref<PlayerInstance>(hero), damage));
}

void DeathBombModifier::OnHit(EnemyTarget* enemy) {
  if (!enemy || !IsAvailable() || enemy->IsBoss()) return;
  // Uses the damage stored by OnCreate: 30 health against 30 damage leaves 0 and goes on, while 31
  // health leaves 1 and stops here.
  if (enemy->health - currentDamage > 0) return;  // the hit will not kill it
  explosionEffects.DoPizzazz(enemy->transform(), -1, true);
  const int damage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(currentDamage)));
  PlayerInstance* hero = SpawnContext::Hero();
  platform::GameObject* hit = enemy->gameObject();
  // An enemy can own several colliders in the sphere; this list lets the blast strike it only
  // once.
  std::vector<EnemyTarget*> done;
  for (platform::Collider* c :
       platform::Physics::OverlapSphere(enemy->transform()->position(), explosionRadius, 1 << kEnemyLayer)) {
    EnemyTarget* other = c && c->gameObject() ? c->gameObject()->GetComponentInParent<EnemyTarget>() : nullptr;
    if (!other || !other->IsAlive() || std::find(done.begin(), done.end(), other) != done.end()) continue;
    done.push_back(other);
    if (IDamageable* tree = other->Damageable())
      tree->ReceiveHitOther(hero ? hero->gameObject() : nullptr, hit, Damage(damage, false, true, false));
    else
      other->DoDamage(damage, hit, true);
  }
}

void RainOfBulletsModifier::OnHit(EnemyTarget* enemy) {
  // The null test comes first, so a hit without an enemy leaves the count alone. Proc runs per hit
  // here, so the count follows hits and not shots fired.
  if (!enemy || !Proc(*this)) return;
  // Level 1 gets the plain duration. With a duration of 5 and an increase of 2, level 3 rains for
  // 5 + 2 * 2 = 9 seconds.
  if (RainOfBullets* rain = SpawnContext::Spawn(rainPrefab.get(), enemy->transform()->position(), nullptr))
    rain->Launch(damage, perSecond, radius, duration + durationIncrease * static_cast<float>(Level() - 1));
}

}  // namespace qv
