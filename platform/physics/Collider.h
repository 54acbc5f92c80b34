#pragma once
// Base of the box, sphere and capsule colliders. A collider without a rigid
// body above it is static; one under a Rigidbody moves with that body. A
// trigger collider reports overlaps instead of pushing back.
#include <memory>

#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"

class btCollisionShape;

namespace platform {

class Rigidbody;
struct RaycastHit;
class PhysicsWorld;

namespace physics_detail {
struct ColliderRec;
struct BodyRec;
template <class T>
using Fresh = ::platform::Fresh<T>;
}  // namespace physics_detail

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  // Offset of the shape in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);

  // The material this collider uses (a default one when none was given).
  const PhysicMaterialRef& sharedMaterial() const { return material_; }
  void SetSharedMaterial(PhysicMaterialRef m);
  float bounciness() const { return material_ ? material_->bounciness : 0.0f; }

  // The enabled rigid body this collider moves with, or null for a static one.
  Rigidbody* attachedRigidbody() const;

  // World-space box around the shape.
  Bounds bounds() const;
  // Point of the shape nearest to `position` (the position itself when inside).
  Vector3 ClosestPoint(Vector3 position) const;
  Vector3 ClosestPointOnBounds(Vector3 position) const { return bounds().ClosestPoint(position); }
  // Ray against this collider alone, whatever its layer.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // --- shape description, in world space (for the physics world and navigation) ---
  enum class Shape { Box, Sphere, Capsule };
  virtual Shape shape() const = 0;
  // World pose of the shape's centre.
  Vector3 worldCenter() const;
  Quaternion worldRotation() const;
  // Box: half extents; sphere: (r, r, r); capsule: (radius, half height, axis).
  virtual Vector3 WorldShapeSize() const = 0;
  // Builds a Bullet shape of the current world size (caller owns it).
  btCollisionShape* CreateShape() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("isTrigger", isTrigger_);
    v("center", center_);
    v("material", material_);
  }

 protected:
  Collider() = default;
  Collider(const Collider&) = default;
  // The shape or trigger flag changed: the world rebuilds it before the next step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_;
  PhysicMaterialRef material_;
  physics_detail::Fresh<physics_detail::ColliderRec*> rec_;
  physics_detail::Fresh<PhysicsWorld*> world_;
};

}  // namespace platform
