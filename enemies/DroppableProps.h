#pragma once
// A loose part of an enemy's model (a hat, a helmet, a gift box) that stays
// dormant while its enemy lives and flies off as tumbling debris at its
// death, pulled down harder than gravity, and is cleared a few seconds later.
#include <vector>

#include "core/GameBehaviour.h"
#include "core/ArtSettings.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"

namespace qv {

class Projectile;

class DroppableProps : public GameBehaviour {
  PLATFORM_COMPONENT(DroppableProps)

 public:
  bool disableOnStart = true;
  int deathPropMatID = 0;  // -1: keeps its material
  platform::Ref<platform::Rigidbody> myRigidBody;
  platform::Ref<platform::Collider> myCollider;
  std::vector<platform::Ref<platform::Collider>> myColliders;
  platform::Ref<platform::Renderer> myRenderer;
  RagdollSettings settings;
  float randomForce = 1;
  float force = 1000;
  float destroyAfterSeconds = 120;

  void Awake() override;
  void DropProp(platform::GameObject* fromObject, const Projectile* projectile, bool fromExplosion);
  void Enable();
  void Disable();
  void Explode(platform::Vector3 force);
  void ForceFromProjectile(const Projectile& projectile);
  void ForceFromCollision(platform::Vector3 position);
  void ForceFromExplosion(platform::Vector3 position);

  template <class V>
  void Fields(V& v) {
    v("disableOnStart", disableOnStart);
    v("deathPropMatID", deathPropMatID);
    v("myRigidBody", myRigidBody);
    v("myCollider", myCollider);
    v("myColliders", myColliders);
    v("myRenderer", myRenderer);
    v("force", force);
    v("destroyAfterSeconds", destroyAfterSeconds);
  }

 protected:
  void OnInitialize() override {}
  platform::Routine DieAfterSeconds(float seconds);

 private:
  void Throw(platform::Vector3 from, const RagdollForceSettings& force);
};

}  // namespace qv
