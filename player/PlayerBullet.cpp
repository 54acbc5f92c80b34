/*
 * Runs a player bullet's flight from contact to its return to the pool. Walls arrive through
 * OnContact and enemies through HitEnemy; the plain bullet flies on by spending a bounce, ricochet
 * or pierce, or else ends its flight. The exploding and scatter kinds override both handlers to
 * end it on impact. The end is recorded as the current fireGeneration, so a new generation starts
 * unlanded without a reset, and a delayed stop can tell that its bullet was fired again.
 */
#include "player/PlayerBullet.h"

#include <cmath>

#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "player/EnemyTarget.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "player/IDamageable.h"
#include "player/ProjectileController.h"
#include "run/DestructibleWallScript.h"

namespace qv {

// ---- PlayerBullet -----------------------------------------------------------

void PlayerBullet::SetProjectile(const Projectile& shot) {
  BulletBase::SetProjectile(shot);
  // A reused bullet must forget the previous flight's enemy, or its first hit on that enemy would
  // be ignored.
  lastEnemyHit.Reset();
}

void PlayerBullet::OnCollisionEnter(const platform::Collision& collision) {
  OnContact(collision.gameObject());
}

void PlayerBullet::OnContact(platform::GameObject* other) {
  // After a bounce, more contacts in the same frame are dropped, so touching two walls in a corner
  // costs one bounce.
  if (bouncedThisFrame || !other) return;
  const int layer = other->layer();
  if (layer == kWallLayer || layer == kDestructibleWallLayer) HandleCollision(other);
  lastEnemyHit.Reset();
}

void PlayerBullet::HandleCollision(platform::GameObject* other) {
  if (Landed()) return;
  PlayImpact(kWallLayer);
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.bulletWallImpact, transform()->position());
  if (projectile.bounces <= 0) {
    ResetTrailRenderers();
    Land();
  }
  projectile.bounces -= 1;
  bouncedThisFrame = true;  // the reflection itself is the physics engine's
  if (other->layer() == kDestructibleWallLayer)
    if (auto* wall = other->GetComponent<DestructibleWallScript>()) wall->DamageWall(projectile.damage);
}

void PlayerBullet::HitEnemy(EnemyTarget* enemy) {
  // The lastEnemyHit test keeps a piercing bullet from damaging the same enemy repeatedly while
  // passing through it, until another enemy or a contact replaces or clears the memory.
  if (!enemy || Landed() || enemy == lastEnemyHit.get() || !enemy->IsAlive()) return;
  lastEnemyHit.Reset(enemy);
  if (projectileController) projectileController->EnemyHit(enemy);
  if (IDamageable* tree = enemy->Damageable())
    tree->ReceiveHitProjectile(this, projectile);
  else
    enemy->Hit(gameObject(), projectile, transform()->position());
  PlayImpact(enemy->gameObject() ? enemy->gameObject()->layer() : -1);
  // Ricochet is tried before piercing, and its charge is spent even when no enemy is in range.
  // With 1 ricochet and 1 pierce, the first hit turns to another enemy, the second passes through
  // and the third stops the bullet.
  if (projectile.ricochet > 0) {
    projectile.ricochet -= 1;
    EnemyTarget* next = projectileController
                          ? projectileController->GetClosestEnemyExcept(transform()->position(), enemy,
                                                                        projectile.ricochetRange)
                          : nullptr;
    if (next) {
      projectile.direction = (next->GetPosition() - transform()->position()).normalized();
      if (rigidbody) rigidbody->SetVelocity(projectile.direction * projectile.speed * timeScale);
      return;
    }
  }
  if (projectile.piercing <= 0)
    StopProjectile();
  else
    projectile.piercing -= 1;
}

void PlayerBullet::Land() {
  MarkLanded();
  if (projectileController) projectileController->LandPlayerBullet(this);
}

void PlayerBullet::StopProjectile() {
  MarkLanded();
  if (rigidbody) {
    rigidbody->SetDetectCollisions(false);
    rigidbody->SetVelocity({0, 0, 0});
    rigidbody->SetAngularVelocity({0, 0, 0});
  }
  // The extra 0.05 lets the trail run out before the bullet is recycled: a trail time of 0.3 waits
  // 0.35. Without a trail, -1 skips the wait.
  const float wait = !trailRenderers.empty() && trailRenderers.front()
                         ? trailRenderers.front()->time + 0.05f
                         : -1.0f;
  // The hub runs it, so it outlives the hidden bullet.
  platform::Component* runner = gameController ? static_cast<platform::Component*>(gameController)
                                : projectileController ? static_cast<platform::Component*>(projectileController.get())
                                                       : this;
  runner->StartCoroutine(StopRoutine(platform::Ref<PlayerBullet>(this), fireGeneration, wait));
}

platform::Routine PlayerBullet::StopRoutine(platform::Ref<PlayerBullet> bullet,
                                            std::uint32_t generation, float wait) {
  if (wait >= 0) co_await platform::Wait(wait);
  // Fired anew meanwhile: that flight is not this routine's to end.
  if (!bullet || bullet->fireGeneration != generation) co_return;
  if (bullet->projectileController) bullet->projectileController->RemoveProjectile(bullet.get());
  bullet->ResetTrailRenderers();
  if (bullet->rigidbody) bullet->rigidbody->SetDetectCollisions(true);
}

// ---- ExplodingPlayerBullet ----------------------------------------------------

void ExplodingPlayerBullet::OnInitialize() {
  BulletBase::OnInitialize();
  // Set after the base initialisation so that this bullet's own settings win. They are a member,
  // so the pointer stays valid as long as the bullet does.
  visualSettings = &overrideVisualSettings;
}

void ExplodingPlayerBullet::HandleCollision(platform::GameObject* /*other*/) { Explode(); }

// The enemy struck takes no separate hit; its damage comes from the blast radius, like that of the
// others nearby.
void ExplodingPlayerBullet::HitEnemy(EnemyTarget* /*enemy*/) { Explode(); }

void ExplodingPlayerBullet::Explode() {
  if (Landed()) return;  // one explosion per flight
  PlayImpact(kWallLayer);
  if (SoundSettings* sounds = soundSettings())
    PlaySFX(sounds->SFX.playerGrenadeExplosion, transform()->position());
  Land();
  StopProjectile();
  DealDamageToTargets(GetTargetsInRadius(explosionRadius), projectile.damage);
}

// ---- ScatterPlayerBullet ------------------------------------------------------

void ScatterPlayerBullet::HandleCollision(platform::GameObject* /*other*/) {
  if (!Landed()) HandleImpact(nullptr);
}

void ScatterPlayerBullet::HitEnemy(EnemyTarget* enemy) {
  if (!enemy || enemy == EnemyToIgnore.get() || Landed()) return;
  PlayerBullet::HitEnemy(enemy);
  // Ends the flight whatever ricochets or pierces the base hit left, and passes the enemy on for
  // the small bullets to ignore.
  HandleImpact(enemy);
}

void ScatterPlayerBullet::HandleImpact(EnemyTarget* ignore) {
  PlayImpact(kWallLayer);
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.bulletWallImpact, transform()->position());
  Land();
  StopProjectile();
  if (ShouldScatter) Scatter(ignore);
}

void ScatterPlayerBullet::Scatter(EnemyTarget* ignore) {
  const int n = scatterShots.GetRandom();
  for (int i = 0; i < n; ++i) FireScatterShot(ignore);
}

void ScatterPlayerBullet::FireScatterShot(EnemyTarget* ignore) {
  if (!projectileController || !scatterShotPrefab) return;
  const platform::Vector2 p = platform::Random::insideUnitCircle();
  const platform::Vector3 at = transform()->position();
  Projectile shot = projectileController->CreateNewBaseProjectile(at, at + platform::Vector3{p.x, 0, p.y});
  // Scales the damage of a fresh base shot, not of this bullet, and rounds down: 5 at 0.5 gives 2,
  // and 1 gives 0.
  shot.damage = static_cast<int>(std::floor(scatterShotDamageMultiplier * shot.damage));
  shot.speed = projectile.speed;
  BulletBase* fired = projectileController->FireProjectile(scatterShotPrefab.get(), shot, GetOwner());
  if (auto* small = dynamic_cast<ScatterPlayerBullet*>(fired)) {
    // Without this a small bullet would burst again at its own impact. The ignored enemy is the
    // one just hit, where the small bullets start.
    small->ShouldScatter = false;
    small->EnemyToIgnore.Reset(ignore);
  }
}

}  // namespace qv
