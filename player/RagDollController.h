#pragma once
// A character's ragdoll: its bones are kinematic and their colliders off
// while the animation drives them; at death they become physical and are
// thrown by how the character died. A dead enemy's worth waits here until
// something takes it, once.
#include <vector>

#include "core/ArtSettings.h"
#include "core/BigValue.h"
#include "core/GameBehaviour.h"
#include "player/EnemyType.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace qv {

class RagDollController : public GameBehaviour {
  PLATFORM_COMPONENT(RagDollController)

 public:
  static constexpr int kRagdollLayer = 18;

  platform::Ref<platform::Transform> armature;
  platform::Ref<platform::Transform> zoomFocus;
  std::vector<platform::Ref<platform::Rigidbody>> bones;
  std::vector<platform::Ref<platform::Collider>> colliders;
  EnemyType enemyType = EnemyType::None;
  RagdollSettings settings;
  BigValue worthCurrency;

  void Enable();
  void Disable();
  void StayStill();
  void Explode(platform::Vector3 force);
  // Any shot record with a `direction`.
  template <class P>
  void ForceFromProjectile(const P& projectile, const BigValue& currency) {
    ForceAlong(projectile.direction, currency);
  }
  void ForceFromCollision(platform::Vector3 position, const BigValue& currency);
  void ForceFromExplosion(platform::Vector3 position, const BigValue& currency);
  // The worth, then zero: it can be taken only once.
  BigValue GetCurrency();
  void SetEnemyType(EnemyType type) { enemyType = type; }
  void GetAllBonesAndColliders();

  void Awake() override;

  template <class V>
  void Fields(V& v) {
    v("armature", armature);
    v("zoomFocus", zoomFocus);
    v("bones", bones);
    v("colliders", colliders);
    v("enemyType", enemyType);
  }

 protected:
  void OnInitialize() override {}

 private:
  void ForceAlong(platform::Vector3 direction, const BigValue& currency);
  void Throw(platform::Vector3 from, const RagdollForceSettings& force, const BigValue& currency);
  // The bones' animated pose, taken back when the animation takes over again.
  struct Pose {
    platform::Vector3 position;
    platform::Quaternion rotation;
  };
  std::vector<Pose> poses_;
};

}  // namespace qv
