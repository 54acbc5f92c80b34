#pragma once
// What a solid contact tells the components of both objects. A Collision and
// the colliders it names are valid during the callback only; keep a Ref<> to
// anything needed later.
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;        // points from the other collider towards this one
  float separation = 0;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

class Collision {
 public:
  // The other side of the contact.
  Collider* collider() const { return other_; }
  Rigidbody* rigidbody() const { return otherBody_; }
  GameObject* gameObject() const;
  Transform* transform() const;
  // Velocity of the other body relative to this one.
  Vector3 relativeVelocity() const { return relativeVelocity_; }

  int contactCount() const { return static_cast<int>(contacts_.size()); }
  const std::vector<ContactPoint>& contacts() const { return contacts_; }
  const ContactPoint& GetContact(int index) const {
    return contacts_.at(static_cast<size_t>(index));
  }

 private:
  friend class PhysicsWorld;
  Collider* other_ = nullptr;
  Rigidbody* otherBody_ = nullptr;
  Vector3 relativeVelocity_;
  std::vector<ContactPoint> contacts_;
};

}  // namespace platform
