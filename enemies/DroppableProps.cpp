/*
 * Turns a dormant prop into a flying body with a limited life. Awake copies the shared force
 * settings, and DropProp picks a push from a shot, a blast or a touch. Each push wakes the physics
 * first, works out a force vector and passes it to Explode, which starts the countdown that ends
 * in destruction.
 */
#include "enemies/DroppableProps.h"

#include "core/GameController.h"
#include "enemies/EnemyArtSettings.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "player/Projectile.h"

namespace qv {

void DroppableProps::Awake() {
  // The art settings come from the hub's one instance.
  if (auto* hub = dynamic_cast<GameController*>(AbstractGameController::AbstractGC()))
    if (hub->artSettings) {
      settings = hub->artSettings->ragdollSettings;
      randomForce = hub->artSettings->enemySettings->propSettings.randomForceMultiplier;
    }
  if (disableOnStart) Disable();
}

void DroppableProps::Enable() {
  if (myRigidBody) myRigidBody->SetIsKinematic(false);
  if (myCollider) myCollider->SetEnabled(true);
  for (auto& c : myColliders)
    if (c) c->SetEnabled(true);
}

void DroppableProps::Disable() {
  if (myRigidBody) myRigidBody->SetIsKinematic(true);
  if (myCollider) myCollider->SetEnabled(false);
  for (auto& c : myColliders)
    if (c) c->SetEnabled(false);
}

void DroppableProps::DropProp(platform::GameObject* fromObject, const Projectile* projectile,
                              bool fromExplosion) {
  // A shot wins over the explosion flag, because it carries a direction of its own; the other two
  // pushes need a point and fall back to the world origin without a source object.
  if (projectile) {
    ForceFromProjectile(*projectile);
    return;
  }
  const platform::Vector3 point = fromObject ? fromObject->transform().position() : platform::Vector3{};
  if (fromExplosion)
    ForceFromExplosion(point);
  else
    ForceFromCollision(point);
}

void DroppableProps::ForceFromProjectile(const Projectile& projectile) {
  Enable();
  const platform::Vector3 d = projectile.direction.normalized();
  const float scale = settings.projectileForce.directionalForce.GetRandom();
  // The direction's own height is dropped and yForce takes its place: direction (0.6, 0.8, 0) at
  // scale 10 gives x 6 and z 0.
  Explode({d.x * scale, settings.projectileForce.yForce.GetRandom(), d.z * scale});
}

void DroppableProps::Throw(platform::Vector3 from, const RagdollForceSettings& f) {
  Enable();
  const platform::Vector3 d = (transform()->position() - from).normalized();
  const float scale = f.directionalForce.GetRandom();
  Explode({d.x * scale, f.yForce.GetRandom(), d.z * scale});
}

void DroppableProps::ForceFromCollision(platform::Vector3 position) { Throw(position, settings.collisionForce); }

void DroppableProps::ForceFromExplosion(platform::Vector3 position) { Throw(position, settings.explosionForce); }

void DroppableProps::Explode(platform::Vector3 push) {
  transform()->SetLocalEulerAngles(platform::Random::insideUnitSphere() * 360);
  if (myRigidBody) {
    myRigidBody->AddForce(push, platform::ForceMode::Force);
    myRigidBody->AddTorque(platform::Random::insideUnitSphere() * randomForce);
  }
  StartCoroutine(DieAfterSeconds(settings.destroyAfterSeconds));
}

platform::Routine DroppableProps::DieAfterSeconds(float seconds) {
  while (true) {
    // fauxGravity scales the up vector, so a negative value pulls down; a time scale of 0 removes
    // the pull.
    if (myRigidBody)
      myRigidBody->AddForce(platform::Vector3::up() * settings.fauxGravity * platform::Time::timeScale());
    seconds -= platform::Time::deltaTime();
    co_await platform::NextFrame{};
    // Tested after the wait, so even a zero lifetime lasts at least one frame.
    if (seconds < 0) break;
  }
  gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
