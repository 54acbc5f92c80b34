#pragma once
// The physics world of one engine: a Bullet dynamics world stepped in the
// engine's fixed step, after the components' FixedUpdate. After each step it
// writes body poses back to the transforms and calls the contact callbacks:
// exits first, then enters, then stays, each in the order of the pair's
// colliders (the order in which they joined the world). Every component on
// both colliders' objects is called, and also every component on the object
// of the rigid body a collider belongs to.
//
// One per engine, made when the engine starts; components reach it through
// their engine.
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

class btCollisionObject;

namespace platform {

class Collider;
class Rigidbody;
namespace physics_detail {
struct ColliderRec;
// An object a ray's walk met, with the fraction where its box is first reached.
struct Reached {
  float entry;
  btCollisionObject* object;
};
}

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine's world; null without one.
  static PhysicsWorld* Current();

  int order() const override { return -100; }
  void FixedStep(float dt) override;

  // One step of `dt` seconds with its contact callbacks.
  void Simulate(float dt);
  bool autoSimulation = true;
  bool queriesHitTriggers = true;
  // Queries skip bringing Bullet up to date while nothing it copies from the
  // scene changed since the last time; off, every query does it in full.
  bool reuseSync = true;
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Bits of the layers that `layer` collides with.
  int CollisionMaskOf(int layer) const { return collisionMask_[layer & 31]; }

  // --- queries (see Physics) ---
  int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction q, std::vector<RaycastHit>& out);
  int SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                    int layerMask, QueryTriggerInteraction q, std::vector<RaycastHit>& out);
  // The first hit the lists above would hold, without collecting the rest.
  bool RaycastNearest(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q, RaycastHit& hit);
  bool SphereCastNearest(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                         int layerMask, QueryTriggerInteraction q, RaycastHit& hit);
  enum class OverlapShape { Sphere, Box, Capsule };
  // Sphere: a = centre, size.x = radius. Box: a = centre, size = half extents.
  // Capsule: a, b = end centres, size.x = radius.
  int Overlap(OverlapShape shape, Vector3 a, Vector3 b, Vector3 size, Quaternion rotation,
              int layerMask, QueryTriggerInteraction q, std::vector<Collider*>& out);
  // Scratch lists for the one-slot query forms, so they allocate nothing.
  std::vector<RaycastHit>& hitScratch() { return hitScratch_; }
  std::vector<Collider*>& colliderScratch() { return colliderScratch_; }

  // Every enabled collider, in the order they joined.
  std::vector<Collider*> Colliders() const;
  size_t bodyCount() const;

  // --- called by the components ---
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodyChanged(Rigidbody* rb);
  void ApplyVelocity(Rigidbody* rb);
  void ApplyPose(Rigidbody* rb, Vector3 p, Quaternion r);
  void Activate(Rigidbody* rb);
  void Sleep(Rigidbody* rb);
  bool IsSleeping(const Rigidbody* rb) const;
  Vector3 BodyVelocity(const Rigidbody* rb) const;
  Vector3 BodyAngularVelocity(const Rigidbody* rb) const;
  Vector3 BodyPosition(const Rigidbody* rb) const;
  Quaternion BodyRotation(const Rigidbody* rb) const;
  void AddForce(Rigidbody* rb, Vector3 force, ForceMode mode, bool atPoint, Vector3 point);
  void AddTorque(Rigidbody* rb, Vector3 torque, ForceMode mode);
  void MoveTo(Rigidbody* rb, const Vector3* p, const Quaternion* r);

  struct Impl;

 private:
  // Brings Bullet up to date with the components (shapes, layers, moved transforms).
  void Sync();
  void ProcessContacts();
  void Deliver(ContactPhase phase, bool trigger, const Ref<Collider>& self, const Ref<Rigidbody>& selfBody,
               const Ref<Collider>& other, const Ref<Rigidbody>& otherBody,
               const std::vector<ContactPoint>* contacts, bool flip);

  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  int collisionMask_[32];
  std::vector<RaycastHit> hitScratch_;
  std::vector<Collider*> colliderScratch_;
  std::vector<physics_detail::Reached> reachedScratch_;
};

}  // namespace platform
