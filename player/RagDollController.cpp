/*
 * Switches a character's rigidbodies between a kinematic pose and free physics, and turns a cause
 * of death into one force given to each bone that is set. The ForceFrom methods lead through
 * ForceAlong or Throw, which call Enable first because a kinematic body does not react to forces,
 * then store the worth, then call Explode. Awake saves the local bone poses and Disable writes
 * them back by index, so poses_ and bones have to keep the same order.
 */
#include "player/RagDollController.h"

#include "player/EnemyTarget.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace qv {

// The settings come first because they decide whether Disable runs, and the poses are saved before
// it because Disable writes them back.
void RagDollController::Awake() {
  if (platform::Scene* scene = gameObject()->scene())
    if (auto* art = scene->FindObjectOfType<qv::ArtSettings>()) settings = art->ragdollSettings;
  poses_.clear();
  // A null bone still adds a default pose, which keeps the later indexes aligned.
  for (const auto& bone : bones)
    poses_.push_back(bone ? Pose{bone->transform()->localPosition(), bone->transform()->localRotation()}
                          : Pose{});
  if (settings.disableOnStart) Disable();
  if (auto* enemy = gameObject()->GetComponentInParent<EnemyTarget>()) enemyType = enemy->type;
}

void RagDollController::Enable() {
  gameObject()->SetLayer(kRagdollLayer);
  for (const auto& bone : bones) {
    if (!bone) continue;
    bone->SetVelocity({0, 0, 0});
    bone->SetAngularVelocity({0, 0, 0});
    bone->SetIsKinematic(false);
  }
  for (const auto& c : colliders) {
    if (!c) continue;
    if (settings.ragdollPhysics) c->SetSharedMaterial(settings.ragdollPhysics);
    c->SetEnabled(true);
  }
}

void RagDollController::Disable() {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (!bones[i]) continue;
    bones[i]->SetIsKinematic(true);
    // GetAllBonesAndColliders can refill bones without touching poses_, so a bone past the saved
    // range is frozen where it is.
    if (i < poses_.size()) {
      bones[i]->transform()->SetLocalPosition(poses_[i].position);
      bones[i]->transform()->SetLocalRotation(poses_[i].rotation);
    }
  }
  for (const auto& c : colliders)
    if (c) c->SetEnabled(false);
}

// The bones stay non-kinematic here; they are only brought to rest, so a later force can move them
// again.
void RagDollController::StayStill() {
  for (const auto& bone : bones) {
    if (!bone) continue;
    bone->SetVelocity({0, 0, 0});
    bone->SetAngularVelocity({0, 0, 0});
    bone->Sleep();
  }
}

void RagDollController::Explode(platform::Vector3 force) {
  for (const auto& bone : bones)
    if (bone) bone->AddForce(force);
}

void RagDollController::ForceAlong(platform::Vector3 direction, const BigValue& currency) {
  Enable();
  worthCurrency = currency;
  // Only x and z of the unit direction are used, and height comes from yForce alone. A direction
  // of (3, 4, 0) becomes (0.6, 0.8, 0), so a drawn strength of 10 pushes 6 along x.
  const platform::Vector3 d = direction.normalized();
  const float r = settings.projectileForce.directionalForce.GetRandom();
  Explode({d.x * r, settings.projectileForce.yForce.GetRandom(), d.z * r});
}

void RagDollController::Throw(platform::Vector3 from, const RagdollForceSettings& force,
                              const BigValue& currency) {
  Enable();
  worthCurrency = currency;
  // Subtracting the source from this position makes the throw point away from it.
  const platform::Vector3 d = (transform()->position() - from).normalized();
  const float r = force.directionalForce.GetRandom();
  Explode({d.x * r, force.yForce.GetRandom(), d.z * r});
}

void RagDollController::ForceFromCollision(platform::Vector3 position, const BigValue& currency) {
  Throw(position, settings.collisionForce, currency);
}

void RagDollController::ForceFromExplosion(platform::Vector3 position, const BigValue& currency) {
  Throw(position, settings.explosionForce, currency);
}

BigValue RagDollController::GetCurrency() {
  BigValue worth = worthCurrency;
  worthCurrency = BigValue();
  return worth;
}

void RagDollController::GetAllBonesAndColliders() {
  bones.clear();
  colliders.clear();
  // Both lists are already cleared by now, so a missing armature leaves them empty.
  if (!armature) return;
  for (auto* b : armature->gameObject()->GetComponentsInChildren<platform::Rigidbody>(true))
    bones.emplace_back(b);
  for (auto* c : armature->gameObject()->GetComponentsInChildren<platform::Collider>(true))
    colliders.emplace_back(c);
}

}  // namespace qv
