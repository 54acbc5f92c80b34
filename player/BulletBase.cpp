/*
 * Sets pooled bullets flying and hands them out. BulletPool takes a spare or a new copy, puts it
 * at the firing point, lists it as active, gives it the time scale of its side and plays the shot
 * sound. SetProjectile launches the bullet and must come after that, because the velocity is
 * multiplied by the time scale. Muzzle and impact effects come from settings looked up at
 * initialisation.
 */
#include "player/BulletBase.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "platform/scene/GameObject.h"
#include "player/Projectile.h"
#include "player/ProjectileController.h"

namespace qv {

void BulletBase::OnInitialize() {
  ProjectileBase::OnInitialize();
  // A missing controller or missing art settings leave visualSettings null, and the bullet then
  // flies without muzzle and impact effects.
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  visualSettings = art ? art->projectileSettings->GetProjectileSettings(type) : nullptr;
}

void BulletBase::SetProjectile(const Projectile& shot) {
  projectile = shot;
  ++fireGeneration;
  transform()->SetPosition(shot.startPosition);
  // A direction of length 1, speed 20 and time scale 0.5 give a velocity of length 10.
  const platform::Vector3 velocity = shot.direction * shot.speed * timeScale;
  if (rigidbody) {
    rigidbody->SetPosition(shot.startPosition);
    // A new flight always meets walls, whatever an earlier stop left behind.
    rigidbody->SetDetectCollisions(true);
    rigidbody->SetVelocity(velocity);
    rigidbody->SetAngularVelocity({0, 0, 0});
  }
  // A zero velocity has no direction to look along, so such a bullet keeps the rotation it had.
  if (velocity.sqrMagnitude() > 0) {
    const platform::Quaternion look = platform::Quaternion::LookRotation(velocity);
    transform()->SetRotation(look);
    if (rigidbody) rigidbody->SetRotation(look);
  }
  // Played last, so the effect starts from the new position and rotation.
  PlayMuzzle();
}

void BulletBase::ResetTrailRenderers() {
  for (const auto& trail : trailRenderers)
    if (trail) trail->Clear();
}

void BulletBase::PlayMuzzle() {
  if (visualSettings) visualSettings->muzzleParticles.DoPizzazz(transform(), -1, true);
}

void BulletBase::PlayImpact(int layer) {
  if (visualSettings) visualSettings->impactParticles.DoPizzazz(transform(), layer, true);
}

BulletBase* BulletPool::ActivateAtPosition(platform::Vector3 position) {
  BulletBase* bullet = nullptr;
  while (!bullet && !inactive.empty()) {
    bullet = inactive.front().get();  // a copy destroyed from outside is skipped
    inactive.pop_front();
  }
  if (bullet) {
    bullet->transform()->SetPosition(position);
    if (bullet->rigidbody) bullet->rigidbody->SetPosition(position);
  } else {
    bullet = InstantiatePrefabAtPosition(position);
  }
  if (!bullet) return nullptr;
  active.emplace_back(bullet);
  const ProjectileController* controller =
      gameController ? gameController->projectileController.Get() : nullptr;
  // Without a controller the bullet keeps the time scale it already has, which for a spare is that
  // of its earlier flight.
  if (controller)
    bullet->timeScale = bullet->type == ProjectileType::enemy ? controller->enemyTimeScale
                                                              : controller->playerTimeScale;
  if (SoundSettings* sounds = soundSettings())
    PlaySFX(bullet->type == ProjectileType::enemy ? sounds->SFX.enemyShoot : sounds->SFX.playerShoot,
            position);
  return bullet;
}

BulletBase* BulletPool::InstantiatePrefabAtPosition(platform::Vector3 position) {
  BulletBase* bullet = InstantiatePrefab();
  if (!bullet) return nullptr;
  // Templates are kept switched off; a new copy stays hidden until fired.
  bullet->gameObject()->SetActive(false);
  bullet->transform()->SetPosition(position);
  if (bullet->rigidbody) bullet->rigidbody->SetPosition(position);
  return bullet;
}

}  // namespace qv
