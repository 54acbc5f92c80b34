/*
 * Holds the longer hooks of the shot modifiers. The firing hooks copy the shot, change the copy
 * and hand it to the callback, so the original goes on unchanged; the hit hooks act on the enemy
 * instead.
 */
#include "player/ShotModifiers.h"

#include <cmath>

#include "core/GameController.h"
#include "player/EnemyTarget.h"
#include "player/IDamageable.h"
#include "player/ProjectileController.h"

namespace qv {

void RearShotModifier::OnBeforeFire(Projectile& projectile, const NewProjectile& callback) {
  Projectile rear = projectile;
  rear.direction = RotateYaw(projectile.direction, -180);
  StackProjectiles(rear, callback, 0);
  callback(rear);
}

void SideShotModifier::OnBeforeFire(Projectile& projectile, const NewProjectile& callback) {
  for (float turn : {-90.0f, 90.0f}) {
    Projectile side = projectile;
    side.direction = RotateYaw(projectile.direction, turn);
    StackProjectiles(side, callback, 0);
    callback(side);
  }
}

// The share is taken from the damage already on the shot, so earlier increases compound. With 10
// percent, level 3 and damage 25, the bonus of 7.5 is floored to 7 and the shot deals 32.
void DamageModifier::OnCreate(Projectile& p) {
  p.damage += static_cast<int>(
      std::floor(static_cast<float>(damageIncreasePerLevel) / 100.0f * Level() * p.damage));
}

// The copies keep the main shot's direction; only the diagonal flag and maxAngle mark them for
// spreading.
void DiagonalShotModifier::OnBeforeFire(Projectile& projectile, const NewProjectile& callback) {
  for (int i = 0; i < Level(); ++i) {
    Projectile fan = projectile;
    fan.diagonal = true;
    fan.maxAngle = maxAngle;
    callback(fan);
  }
}

// An unavailable shot is only counted, and a burst restarts the count. With the defaults, level 3
// makes 3 + 1 * 2 = 5 callbacks.
void ShotgunModifier::OnBeforeFire(Projectile& projectile, const NewProjectile& callback) {
  if (!IsAvailable()) {
    ++shotsTaken;
    return;
  }
  const int pairs = projectileAmount + projectileIncrease * (Level() - 1);
  for (int i = 0; i < pairs; ++i) {
    Projectile fan = projectile;
    fan.diagonal = true;
    fan.maxAngle = maxAngle;
    callback(fan);
  }
  shotsTaken = 0;
}

// Level 1 uses the base slowAmount: the defaults give 0.25 there and 0.35 at level 3.
void IceShotModifier::OnHit(EnemyTarget* enemy) {
  if (!enemy) return;
  enemy->TrySlowDown(slowAmount + slowAmountIncrease * static_cast<float>(Level() - 1), slowDuration,
                     durationDecrease, static_cast<int>(slowdownParticle));
}

void InstaKillModifier::OnHit(EnemyTarget* enemy) {
  if (!enemy || !IsAvailable() || enemy->IsBoss()) return;
  // An enemy with a damageable takes a hit equal to its current health, so the kill passes through
  // TakeDamage; otherwise its health is set directly.
  if (IDamageable* tree = enemy->Damageable())
    tree->TakeDamage(Damage(tree->CurrentHealth(), true, false, false));
  else
    enemy->SetHealth(0);
  auto* hub = dynamic_cast<GameController*>(AbstractGameController::AbstractGC());
  ProjectileController* controller = hub ? hub->projectileController.Get() : nullptr;
  if (controller && controller->links.InstakillEffects)
    if (const PizzazzOnEvent* effect = controller->links.InstakillEffects())
      effect->DoPizzazz(enemy->transform(), -1, true);
}

}  // namespace qv
