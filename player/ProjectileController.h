#pragma once
// The hero's fire pipeline and the owner of the scene's bullet pools: it
// ticks the reload, builds each shot from the base shot through the owned
// shot modifiers, fires it with its extra and fan bullets, and keeps the
// effects that act on shots as a whole (slow enemy shots, Overdrive).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "player/BulletBase.h"
#include "player/Modifier.h"
#include "player/PlayerBullet.h"

namespace qv {

class EnemyTarget;

// The Overdrive upgrade's tuning.
struct OverdriveSettings {
  float chance = 0.25f;
  float multiplier = 2;
  float duration = 10;
  float cooldown = 20;

  template <class V>
  void Fields(V& v) {
    v("chance", chance);
    v("multiplier", multiplier);
    v("duration", duration);
    v("cooldown", cooldown);
  }
};

class ProjectileController : public GameBehaviour {
  PLATFORM_COMPONENT(ProjectileController)

 public:
  // Slowed enemy shots never stop or fly backwards.
  static constexpr float kMinEnemyTimeScale = 0.05f;

  // --- authored ---
  platform::Ref<PlayerBullet> playerBulletPrefab;
  Projectile baseProjectile;
  float fireRate = 1;
  std::vector<platform::Ref<BulletPool>> projectilePools;  // 0: the hero's, 1: enemies'

  // --- run state ---
  float currentReloadTime = 2;
  float intialFireRate = 1;
  // Keyed by modifier id, in the order of first grant.
  std::vector<std::pair<std::string, std::shared_ptr<Modifier>>> modifiers;
  std::vector<Projectile> extraProjectiles;
  std::vector<Projectile> diagonalProjectiles;
  float repeatingTime = 0.08f;
  float repeatingTimer = 0;
  int repeatingCount = 0;
  platform::Vector3 previousTarget{0, 0, 0};
  float enemyTimeScale = 1;
  float playerTimeScale = 1;
  std::optional<OverdriveSettings> overdriveSettings;
  float overdriveMultiplier = 1;
  bool inOverdrive = false;
  bool cooldown = false;
  platform::RoutineHandle overdriveRoutine;

  // What the pipeline asks of the hero and the enemy registry; the scene
  // assembly fills these, and an unset one answers none or changes nothing.
  struct Links {
    std::function<GameBehaviour*()> Hero;
    std::function<void(int& damage)> ApplyDieHard;
    std::function<void(float& fireRate)> ApplyFury;
    std::function<void()> OnOverdriveActivate;
    std::function<void()> OnOverdriveDeactivate;
    std::function<const PizzazzOnEvent*()> InstakillEffects;
    // The registry's nearest visible enemy, and its nearest other enemy
    // below a squared distance.
    std::function<EnemyTarget*(platform::Vector3 position)> GetClosestEnemy;
    std::function<EnemyTarget*(platform::Vector3 position, EnemyTarget* ignore, float maxSqrDistance)>
        GetClosestEnemyExcept;
  } links;

  // --- the hero's loop ---
  void ReloadUpdate();
  void ShootPosIfAllowed(platform::Vector3 position, platform::Vector3 target,
                         const std::function<void()>& playerShoot);
  void CancelShot() { repeatingCount = 0; }

  // --- building and firing ---
  Projectile CreateNewBaseProjectile(platform::Vector3 startPosition,
                                     platform::Vector3 targetPosition) const;
  void CreatePlayerProjectile(BulletBase* bulletTemplate, Projectile projectile, GameBehaviour* owner);
  BulletBase* FireProjectile(BulletBase* bulletTemplate, const Projectile& projectile,
                             GameBehaviour* owner);
  void NewProjectile(const Projectile& projectile);
  void ProcessPlayerProjectile(Projectile& shot, bool canCreateNewProjectile);
  int GetCurrentDamage();

  // --- pools ---
  BulletPool* GetProjectilePool(const BulletBase* bulletTemplate) const;
  BulletPool* GetDefaultEnemyProjectilePool() const { return PoolAt(1); }
  BulletPool* GetPlayerProjectilePool() const { return PoolAt(0); }
  void ClearPools();

  // --- bullets report back ---
  void EnemyHit(EnemyTarget* enemy);
  void LandPlayerBullet(BulletBase* bullet);
  void RemoveProjectile(BulletBase* bullet);
  EnemyTarget* GetClosestEnemyExcept(platform::Vector3 position, EnemyTarget* ignore,
                                   float maxSqrDistance) const {
    return links.GetClosestEnemyExcept ? links.GetClosestEnemyExcept(position, ignore, maxSqrDistance)
                                       : nullptr;
  }

  // --- modifiers and upgrades ---
  void AddModifier(const std::shared_ptr<Modifier>& modifier);
  void AddModifiers(const std::vector<std::shared_ptr<Modifier>>& list) {
    for (const auto& m : list) AddModifier(m);
  }
  Modifier* GetModifier(const std::string& id) const;
  void UpgradeDamage(int value) { baseProjectile.damage = value; }
  void UpgradeFireRate(float value) { fireRate = value / 100.0f * intialFireRate; }
  void UpgradeSlowDown(float baseValue, float increment);
  void GainOverdrive(const OverdriveSettings& settings);

  // --- Overdrive ---
  bool CanOverdrive() const;
  void StartOverdrive();
  void SetOverdrive(float multiplier);
  void RemoveOverdrive();
  void ApplyOverdriveDamage(int& damage) const;
  void ApplyOverdriveFireRate(float& rate) const { rate *= overdriveMultiplier; }

  // --- listeners ---
  void OnLevelStart();
  void Reset();
  void OnEnemyDeath(EnemyTarget* enemy);

  template <class V>
  void Fields(V& v) {
    v("playerBulletPrefab", playerBulletPrefab);
    v("baseProjectile", baseProjectile);
    v("fireRate", fireRate);
    v("projectilePools", projectilePools);
    v("repeatingTime", repeatingTime);
  }

 protected:
  void OnInitialize() override;

 private:
  BulletPool* PoolAt(size_t index) const {
    return index < projectilePools.size() ? projectilePools[index].get() : nullptr;
  }
  GameBehaviour* Hero() const { return links.Hero ? links.Hero() : nullptr; }
  platform::Routine OverdriveRoutine();
  bool listening_ = false;
  int lastRepeating_ = 0;  // `repeating` of the last shot after the pipeline
  std::vector<Projectile> spareExtras_;
  std::vector<Projectile> spareFan_;
};

}  // namespace qv
