#pragma once
// A body moved by the physics world. Its colliders are the colliders on its
// object and on children that have no rigid body of their own. The body's
// pose is the object's transform: the world writes it back after each step
// and picks up changes made to the transform in between.
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ForceMode.h"

namespace platform {


// Axes the solver must leave alone.
enum RigidbodyConstraints : int {
  RigidbodyConstraintsNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

// How the body meets what lies on its path. Discrete tests where each fixed
// step lands, so a body moving further than its own size in a step can jump
// a thin wall; the continuous modes sweep a sphere (inscribed in the body)
// along the step's motion against solid colliders and stop it at the first hit.
enum class CollisionDetectionMode {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3,
};

class Rigidbody : public Component {
  PLATFORM_COMPONENT(Rigidbody)
 public:
  Rigidbody() = default;

  // --- motion ---
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }

  // --- pose ---
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports body and transform at once.
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion r);
  // Moves the body during the next step: a kinematic body sweeps there and
  // pushes what it meets; a dynamic one is placed there.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion r);

  // --- properties ---
  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d) { drag_ = d < 0 ? 0 : d; }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  // Off: the body passes through everything and raises no contacts.
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool d);
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  int constraints() const { return constraints_; }
  void SetConstraints(int c);
  bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
  void SetFreezeRotation(bool f);

  // --- forces (applied in the next step) ---
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition` that falls off linearly to zero at
  // `explosionRadius` (radius 0: full force at any distance). The upwards
  // modifier lowers the apparent centre so bodies are also lifted.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // --- sleeping ---
  // Mass-normalised kinetic energy below which the body may fall asleep.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float t);
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("detectCollisions", detectCollisions_);
    v("collisionDetectionMode", collisionDetectionMode_);
    v("constraints", constraints_);
    v("sleepThreshold", sleepThreshold_);
  }

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  float sleepThreshold_ = 0.005f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  int constraints_ = RigidbodyConstraintsNone;
  // Kept while the body is outside the world (inactive object).
  Vector3 velocity_;
  Vector3 angularVelocity_;
  physics_detail::Fresh<physics_detail::BodyRec*> rec_;
  physics_detail::Fresh<PhysicsWorld*> world_;
};

}  // namespace platform
