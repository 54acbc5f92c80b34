/*
 * Turns one authored weapon into bullets in the scene. WeaponPool picks a pool, and FireVolley,
 * given one, finds the muzzle, aims from it at the target, takes the fan from VolleyAngles and
 * sets up one pooled bullet per angle. The enemy controller, reached through the hub, scales the
 * damage and is told how many shots went out; without it the weapon's own damage is used.
 * FireVolley's calls share one angle buffer, so they must not overlap on two threads.
 */
#include "enemies/Weapon.h"

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyController.h"
#include "platform/math/Quaternion.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "player/ProjectileController.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

EnemyController* RegistryOf(GameController* hub) {
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  return level ? level->enemyController.get() : nullptr;
}

std::string NameOf(const BulletBase* bullet) {
  return bullet && bullet->gameObject() ? bullet->gameObject()->name() : std::string("null");
}

}  // namespace

std::vector<float> VolleyAngles(const Weapon& weapon, VolleyRules rules, float offset) {
  std::vector<float> angles;
  VolleyAngles(weapon, rules, offset, angles);
  return angles;
}

void VolleyAngles(const Weapon& weapon, VolleyRules rules, float offset, std::vector<float>& angles) {
  // Cleared before the amount test, so a weapon with no bullets leaves no angles of an earlier
  // volley behind.
  angles.clear();
  if (weapon.amount <= 0) return;
  angles.reserve(static_cast<size_t>(weapon.amount));
  const bool even = rules == VolleyRules::List && weapon.evenSpread;
  const float o = rules == VolleyRules::List ? offset : 0.0f;
  // Whole-number division drops the remainder: 100 degrees over 3 bullets give a step of 33 and,
  // in the even fan, angles of -50, -17 and 16.
  const int step = weapon.spread / weapon.amount;
  // Halving rounds toward zero, so a spread of 1 gives 0 for both ends and the random fan makes no
  // draw.
  const int lo = -weapon.spread / 2;
  const int hi = weapon.spread / 2;
  for (int i = 0; i < weapon.amount; ++i) {
    float angle;
    if (even)
      angle = static_cast<float>(i * step) - static_cast<float>(weapon.spread) * 0.5f;
    else
      angle = lo < hi ? static_cast<float>(platform::Random::Range(lo, hi)) : 0.0f;
    angles.push_back(o + angle);
  }
}

BulletPool* WeaponPool(const ProjectileController* projectiles, const Weapon& weapon) {
  if (!projectiles) return nullptr;
  if (!weapon.bulletPrefab) return projectiles->GetDefaultEnemyProjectilePool();
  if (BulletPool* pool = projectiles->GetProjectilePool(weapon.bulletPrefab.get())) return pool;
  DevLog::LogWarning(projectiles, "[Enemies] No pool holds the bullet " + NameOf(weapon.bulletPrefab.get()) +
                                      "; the default enemy pool fires it");
  return projectiles->GetDefaultEnemyProjectilePool();
}

platform::Transform* WeaponMuzzle(const Weapon& weapon, const platform::Transform* holder) {
  if (weapon.socket) return weapon.socket.get();
  return holder && !weapon.socketPath.empty() ? holder->Find(weapon.socketPath) : nullptr;
}

int FireVolley(GameController* hub, EnemyBase* owner, const Weapon& weapon, BulletPool* pool,
               platform::Vector3 target, VolleyRules rules) {
  const platform::Transform* muzzle = WeaponMuzzle(weapon, owner ? owner->transform() : nullptr);
  if (weapon.amount <= 0 || !pool || !muzzle) return 0;
  // Tested before any random draw or pool use, so a refused weapon disturbs neither. An empty
  // template passes, as the bullets the pool hands out are tested one by one below.
  if (weapon.bulletPrefab && !dynamic_cast<const EnemyBullet*>(weapon.bulletPrefab.get())) {
    DevLog::LogError(owner, "[Enemies] " + NameOf(weapon.bulletPrefab.get()) +
                                " is not an enemy bullet; the weapon does not fire it");
    return 0;
  }
  const platform::Vector3 start = muzzle->position();
  const platform::Vector3 aim = (target - start).normalized();
  // No turn (and no draw) without a positive range to turn in.
  const float offset = rules == VolleyRules::List && weapon.maxDirOffset > 0
                           ? platform::Random::Range(-weapon.maxDirOffset, weapon.maxDirOffset)
                           : 0.0f;
  EnemyController* registry = RegistryOf(hub);
  int fired = 0;
  // The angle list keeps its room between volleys; a volley fired from inside
  // this one (none does today) would simply make its own.
  static std::vector<float> spareAngles;
  std::vector<float> angles = std::move(spareAngles);
  VolleyAngles(weapon, rules, offset, angles);
  for (float angle : angles) {
    // The turn is about the up axis, so the fan spreads sideways and the aim's climb or drop is
    // the same for each bullet.
    const platform::Vector3 direction =
        (platform::Quaternion::AngleAxis(angle, platform::Vector3::up()) * aim).normalized();
    Projectile shot(start, direction);
    shot.damage = registry ? registry->AdjustDamageForCurrentLevel(weapon.damage) : weapon.damage;
    shot.speed = weapon.speed.GetRandom();
    shot.bounces = weapon.bounces;
    BulletBase* handed = pool->ActivateAtPosition(start);
    // A pool that hands out nothing ends the volley early; bullets already out stay, and the count
    // covers just those.
    if (!handed) break;
    auto* bullet = dynamic_cast<EnemyBullet*>(handed);
    if (!bullet) {
      DevLog::LogError(pool, "[Enemies] The pool of " + NameOf(pool->prefab.get()) +
                                 " holds no enemy bullet; the weapon does not fire it");
      pool->Deactivate(handed, true);
      break;
    }
    // SetActive comes last in this setup, so code that runs when the bullet is switched on finds
    // its owner, pool and shot in place.
    bullet->Initialize(hub, owner);
    bullet->BulletPool.Reset(pool);
    bullet->SetProjectile(shot);
    bullet->ResetTrailRenderers();
    bullet->gameObject()->SetActive(true);
    ++fired;
  }
  spareAngles = std::move(angles);
  if (registry && fired > 0) registry->OnEnemyShots.Invoke(fired);
  return fired;
}

}  // namespace qv
