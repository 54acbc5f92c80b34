#include "enemies/EnemyBullet.h"

#include "core/SoundSettings.h"
#include "platform/scene/GameObject.h"
#include "run/DestructibleWallScript.h"

namespace qv {

void EnemyBullet::OnCollisionEnter(const platform::Collision& collision) {
  OnContact(collision.gameObject());
}

bool EnemyBullet::InFlight() const { return gameObject() && gameObject()->activeSelf(); }

void EnemyBullet::OnContact(platform::GameObject* other) {
  // A bullet already back in its pool may still hear the rest of its step's contacts.
  if (bouncedThisFrame || !other || !InFlight()) return;
  const int layer = other->layer();
  if (layer != kWallLayer && layer != kDestructibleWallLayer) return;
  PlayImpact(kWallLayer);
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.bulletWallImpact, transform()->position());
  const bool spent = projectile.bounces <= 0;
  projectile.bounces -= 1;
  bouncedThisFrame = true;
  // The wall is chipped by the last contact too; the bullet goes back after.
  if (layer == kDestructibleWallLayer)
    if (auto* wall = other->GetComponent<DestructibleWallScript>()) wall->DamageWall(projectile.damage);
  if (spent) Deactivate(false);
}

void EnemyBullet::Deactivate(bool playVFX) {
  if (!InFlight()) return;  // once per flight, whatever hit it in the step
  if (playVFX) {
    PlayImpact(kWallLayer);
    if (SoundSettings* sounds = soundSettings())
      PlaySFX(sounds->SFX.bulletWallImpact, transform()->position());
  }
  ResetTrailRenderers();
  if (rigidbody) rigidbody->SetVelocity({0, 0, 0});
  if (qv::BulletPool* pool = BulletPool.get())
    pool->Deactivate(this, true);
  else if (gameObject())
    gameObject()->SetActive(false);
}

}  // namespace qv
