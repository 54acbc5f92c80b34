#include "player/ProjectileController.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

void ProjectileController::OnInitialize() {
  for (const auto& pool : projectilePools)
    if (pool) pool->Initialize(gameController);
  if (gameController && !listening_) {
    listening_ = true;
    if (RunController* run = gameController->runController.Get())
      run->OnRunEnd.AddListener(this, "Reset", [this](bool) { Reset(); });
    if (LevelController* level = gameController->levelController.Get())
      level->OnLevelStart.AddListener(this, &ProjectileController::OnLevelStart);
  }
  if (!(fireRate > 0)) {
    DevLog::LogError(this, "Fire rate {0} is not above 0; firing once a second instead.", fireRate);
    fireRate = 1;
  }
  intialFireRate = fireRate;
  currentReloadTime = 1 / fireRate;
}

// ---- the hero's loop --------------------------------------------------------

void ProjectileController::ReloadUpdate() {
  const float dt = platform::Time::deltaTime();
  if (currentReloadTime > 0) currentReloadTime -= dt;
  if (repeatingCount > 0) repeatingTimer -= dt;
}

void ProjectileController::ShootPosIfAllowed(platform::Vector3 position, platform::Vector3 target,
                                             const std::function<void()>& playerShoot) {
  GameBehaviour* hero = Hero();
  if (currentReloadTime <= 0) {
    if (playerShoot) playerShoot();
    Projectile shot = CreateNewBaseProjectile(position, target);
    previousTarget = target;
    CreatePlayerProjectile(playerBulletPrefab.get(), shot, hero);
    float rate = fireRate;
    for (const auto& [id, m] : modifiers) m->OnReload(rate);
    if (links.ApplyFury) links.ApplyFury(rate);
    if (overdriveMultiplier > 1) ApplyOverdriveFireRate(rate);
    currentReloadTime = rate > 0 ? 1 / rate : 1 / fireRate;
    // The processed shot's repeats make the burst.
    if (lastRepeating_ >= 1) {
      repeatingTimer = repeatingTime;
      repeatingCount = lastRepeating_;
    }
  }
  if (repeatingCount >= 1 && repeatingTimer <= 0) {
    repeatingCount -= 1;
    repeatingTimer += repeatingTime;
    if (playerShoot) playerShoot();
    Projectile shot = CreateNewBaseProjectile(position, previousTarget);
    CreatePlayerProjectile(playerBulletPrefab.get(), shot, hero);
  }
}

// ---- building and firing ----------------------------------------------------

Projectile ProjectileController::CreateNewBaseProjectile(platform::Vector3 startPosition,
                                                         platform::Vector3 targetPosition) const {
  Projectile shot = baseProjectile;
  shot.direction = (targetPosition - startPosition).normalized();
  shot.startPosition = startPosition;
  shot.targetPosition = targetPosition;
  return shot;
}

void ProjectileController::ProcessPlayerProjectile(Projectile& shot, bool canCreateNewProjectile) {
  const qv::NewProjectile callback = [this](const Projectile& p) { NewProjectile(p); };
  const qv::NewProjectile* given = canCreateNewProjectile ? &callback : nullptr;
  // Three whole passes, each over every modifier before the next begins.
  for (const auto& [id, m] : modifiers) m->OnCreate(shot);
  for (const auto& [id, m] : modifiers) m->OnPreBeforeFire(shot, given);
  for (const auto& [id, m] : modifiers) m->OnPreFire(shot, given);
  if (links.ApplyDieHard) links.ApplyDieHard(shot.damage);
  if (overdriveMultiplier > 1) ApplyOverdriveDamage(shot.damage);
}

void ProjectileController::CreatePlayerProjectile(BulletBase* bulletTemplate, Projectile shot,
                                                  GameBehaviour* owner) {
  ProcessPlayerProjectile(shot, true);
  lastRepeating_ = shot.repeating;
  // Requests made while these bullets fire belong to no shot. The lists trade
  // places with spare ones, so their room is kept from shot to shot.
  std::vector<Projectile> extras = std::move(spareExtras_);
  std::vector<Projectile> fan = std::move(spareFan_);
  extras.clear();
  fan.clear();
  extras.swap(extraProjectiles);
  fan.swap(diagonalProjectiles);
  FireProjectile(bulletTemplate, shot, owner);
  for (const Projectile& entry : extras) {
    Projectile copy = shot;
    copy.startPosition = entry.startPosition;
    copy.targetPosition = entry.targetPosition;
    copy.direction = entry.direction;
    FireProjectile(bulletTemplate, copy, owner);
  }
  const int n = static_cast<int>(fan.size());
  if (n >= 2) {
    const int half = fan.front().maxAngle / 2;
    const int step = (2 * half) / (n - 1);
    for (int i = 0; i < n; ++i) {
      Projectile copy = shot;
      copy.direction = RotateYaw(shot.direction, static_cast<float>(-half + i * step));
      FireProjectile(bulletTemplate, copy, owner);
    }
  }
  spareExtras_ = std::move(extras);
  spareFan_ = std::move(fan);
}

BulletBase* ProjectileController::FireProjectile(BulletBase* bulletTemplate,
                                                 const Projectile& projectile, GameBehaviour* owner) {
  BulletPool* pool = GetProjectilePool(bulletTemplate);
  if (!pool) {
    const std::string name =
        bulletTemplate && bulletTemplate->gameObject() ? bulletTemplate->gameObject()->name() : "null";
    platform::log::Write(platform::LogLevel::Error,
                         "Failed to fire projectile: No Valid pool for " + name + "! ", this);
    return nullptr;
  }
  BulletBase* bullet = pool->ActivateAtPosition(projectile.startPosition);
  if (!bullet) return nullptr;
  bullet->Initialize(gameController, owner);
  bullet->BulletPool.Reset(pool);
  bullet->ResetTrailRenderers();
  if (auto* player = dynamic_cast<PlayerBullet*>(bullet)) player->SetController(this);
  bullet->SetProjectile(projectile);
  bullet->gameObject()->SetActive(true);
  return bullet;
}

void ProjectileController::NewProjectile(const Projectile& projectile) {
  if (projectile.diagonal) {
    diagonalProjectiles.push_back(projectile);
    diagonalProjectiles.push_back(projectile);
  } else {
    extraProjectiles.push_back(projectile);
  }
}

int ProjectileController::GetCurrentDamage() {
  Projectile copy = baseProjectile;
  ProcessPlayerProjectile(copy, false);
  return copy.damage;
}

// ---- pools --------------------------------------------------------------------

BulletPool* ProjectileController::GetProjectilePool(const BulletBase* bulletTemplate) const {
  if (!bulletTemplate) return nullptr;
  for (const auto& pool : projectilePools)
    if (pool && pool->prefab.get() == bulletTemplate) return pool.get();
  return nullptr;
}

void ProjectileController::ClearPools() {
  for (const auto& pool : projectilePools)
    if (pool) pool->ClearActive();
}

// ---- bullets report back ------------------------------------------------------

void ProjectileController::EnemyHit(EnemyTarget* enemy) {
  for (const auto& [id, m] : modifiers) m->OnHit(enemy);
}

void ProjectileController::LandPlayerBullet(BulletBase* bullet) {
  for (const auto& [id, m] : modifiers) m->OnLand(bullet);
  RemoveProjectile(bullet);
}

void ProjectileController::RemoveProjectile(BulletBase* bullet) {
  if (!bullet) return;
  if (!bullet->BulletPool) {
    platform::log::Write(platform::LogLevel::Error,
                         "Unable to deactivate " +
                             (bullet->gameObject() ? bullet->gameObject()->name() : std::string("null")) +
                             ": No pool assigned.",
                         this);
    return;
  }
  bullet->BulletPool->Deactivate(bullet, true);
}

// ---- modifiers and upgrades ---------------------------------------------------

void ProjectileController::AddModifier(const std::shared_ptr<Modifier>& modifier) {
  if (!modifier) return;
  const std::string id = modifier->modifierId();
  if (Modifier* owned = GetModifier(id)) {
    owned->LevelUp();
    return;
  }
  modifier->Level(1);
  modifiers.emplace_back(id, modifier);
}

Modifier* ProjectileController::GetModifier(const std::string& id) const {
  for (const auto& [key, m] : modifiers)
    if (key == id) return m.get();
  return nullptr;
}

void ProjectileController::UpgradeSlowDown(float baseValue, float increment) {
  const float next = enemyTimeScale == 1 ? 1 - baseValue : enemyTimeScale - increment;
  if (next < kMinEnemyTimeScale)
    DevLog::LogWarning(this, "Enemy shots would slow to {0}; keeping them at {1}.", next,
                       kMinEnemyTimeScale);
  enemyTimeScale = std::max(kMinEnemyTimeScale, next);
}

void ProjectileController::GainOverdrive(const OverdriveSettings& settings) {
  overdriveSettings = settings;
  inOverdrive = false;
  cooldown = false;
}

// ---- Overdrive ----------------------------------------------------------------

bool ProjectileController::CanOverdrive() const {
  return overdriveSettings && !cooldown && !inOverdrive &&
         platform::Random::value() <= overdriveSettings->chance;
}

void ProjectileController::StartOverdrive() {
  overdriveRoutine = StartCoroutine(OverdriveRoutine());
}

platform::Routine ProjectileController::OverdriveRoutine() {
  const OverdriveSettings settings = overdriveSettings.value_or(OverdriveSettings{});
  inOverdrive = true;
  SetOverdrive(settings.multiplier);
  co_await platform::Wait(settings.duration);
  SetOverdrive(1);
  cooldown = true;
  co_await platform::Wait(settings.cooldown);
  inOverdrive = false;
  cooldown = false;
}

void ProjectileController::SetOverdrive(float multiplier) {
  // The hero is gone at run end and after a first world clear: nobody to tell.
  if (Hero()) {
    if (multiplier == 1) {
      if (links.OnOverdriveDeactivate) links.OnOverdriveDeactivate();
    } else if (links.OnOverdriveActivate) {
      links.OnOverdriveActivate();
    }
  }
  overdriveMultiplier = multiplier;
}

void ProjectileController::RemoveOverdrive() {
  if (Hero() && links.OnOverdriveDeactivate) links.OnOverdriveDeactivate();
  overdriveMultiplier = 1;
  if (overdriveRoutine) StopCoroutine(overdriveRoutine);
  overdriveRoutine = {};
  overdriveSettings.reset();
}

void ProjectileController::ApplyOverdriveDamage(int& damage) const {
  damage = static_cast<int>(std::floor(overdriveMultiplier * static_cast<float>(damage)));
}

// ---- listeners ----------------------------------------------------------------

void ProjectileController::OnLevelStart() {
  ClearPools();
  for (const auto& [id, m] : modifiers) m->Reset();
}

void ProjectileController::Reset() {
  enemyTimeScale = 1;
  playerTimeScale = 1;
  modifiers.clear();
  ClearPools();
  RemoveOverdrive();
}

void ProjectileController::OnEnemyDeath(EnemyTarget* /*enemy*/) {
  if (CanOverdrive()) StartOverdrive();
}

}  // namespace qv
