#pragma once
// The inside of the physics world, shared by its files (set-up and stepping,
// syncing components in, contacts, queries). Only those files include it, so
// Bullet stays out of every other header.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/GridBroadphase.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AddressIndex.h"
#include "platform/scene/PhysicsInputs.h"
#include "platform/scene/PhysicsPoses.h"
#include "platform/scene/Ref.h"

namespace platform {

namespace physics_detail {


enum Motion { Static = 0, Kinematic = 1, Dynamic = 2 };

// Bullet's user pointer of every object we add.
struct ObjInfo {
  BodyRec* body = nullptr;        // the body this object is or follows
  ColliderRec* single = nullptr;  // the collider of a static or trigger object
  bool isBodyObject = false;
  bool trigger = false;
  uint32_t layerBits = 0;
  uint32_t collideMask = 0;
  // The body's motion and detectCollisions as of the last sync, so that the
  // pair filter reads no Rigidbody (a body's change marks it for the sync).
  Motion motion = Static;
  bool detects = true;
  // The box of an object that is not a body (a static, or a trigger carried by
  // a body) as the step last computed it, and what it came from; while all of
  // it still holds, computing it again would change nothing.
  int boxProxy = -1;
  const btCollisionShape* boxShape = nullptr;
  btTransform boxPose;
  btVector3 boxMin, boxMax;
};

struct ColliderRec {
  // What every sync reads of every collider comes first, on one cache line.
  Collider* c = nullptr;
  const Transform* t = nullptr;  // c's, kept here so a skipped collider is not read
  BodyRec* body = nullptr;
  std::unique_ptr<btCollisionObject> obj;  // own object: static or trigger
  // The world pose and scale as last read, and what they were read from: the
  // transform's change count and the centre. Equal readings need no new read.
  bool seen = false;
  uint32_t seenChanges = 0;
  // The change count at the last reading of the scale, which a collider that
  // is part of a body's shape reads alone (it has no pose of its own).
  uint32_t readChanges = 0;
  size_t slot = 0;                 // place in the world's join-ordered list
  BodyRec* listedIn = nullptr;     // the body whose solids or triggers hold it
  Ref<Collider> ref;
  uint32_t id = 0;
  int childIndex = -1;
  // The shape, and the kind and world size it was made for; a record keeps
  // it when its collider leaves, since a pooled object's collider comes back
  // with the size it left with.
  std::unique_ptr<btCollisionShape> shape;
  Collider::Shape shapeKind = Collider::Shape::Box;
  Vector3 shapeSize;
  ObjInfo info;
  int layer = 0;
  bool trigger = false;
  bool shapeDirty = true;
  Vector3 pos, scale;
  Quaternion rot;
  PhysicMaterialCombine bounce = PhysicMaterialCombine::Average;
  PhysicMaterialCombine friction = PhysicMaterialCombine::Average;
  Vector3 seenCenter, seenPos, seenScale;
  Quaternion seenRot;
  // A trigger riding on a body: the proxy and pose its box was last worked
  // out for. While both hold, placing it again would change nothing.
  int placedProxy = -1;
  Vector3 placedPos;
  Quaternion placedRot;
  // The next collider on the same transform, and whether a sync that visits
  // only moved transforms has taken this one in already.
  ColliderRec* nextOnTransform = nullptr;
  bool queued = false;
};

struct BodyRec {
  // What every sync and step reads of every body comes first, on two cache lines.
  Rigidbody* rb = nullptr;
  Transform* t = nullptr;  // rb's
  std::unique_ptr<btRigidBody> bt;
  bool structureDirty = true;
  bool inWorld = false;
  bool hasPush = false;
  bool hasMovePos = false, hasMoveRot = false, moved = false;
  // The transform's world pose as last read and its change count then.
  bool seen = false;
  uint32_t seenChanges = 0;
  Vector3 seenPos;
  Quaternion seenRot;
  Vector3 writtenPos;
  Quaternion writtenRot;
  Ref<Rigidbody> ref;
  std::unique_ptr<btCompoundShape> compound;
  // A compound out of use, emptied, kept with its room for the next rebuild
  // (a pooled bullet's body is rebuilt each time it is fired).
  std::unique_ptr<btCompoundShape> spareCompound;
  btEmptyShape empty;
  std::vector<ColliderRec*> solids;
  std::vector<ColliderRec*> triggers;
  // The colliders that move with this body, in the order they joined.
  std::vector<ColliderRec*> members;
  size_t slot = 0;  // place in the world's join-ordered list
  ObjInfo info;
  // Pending pushes, applied at the start of the next step.
  Vector3 force, impulse, torque, angImpulse, angAccel, angVelChange;
  bool warnedBadPose = false;
  // As a collider's.
  BodyRec* nextOnTransform = nullptr;
  bool queued = false;
  Vector3 movePos;
  Quaternion moveRot;
  Motion motion() const { return rb->isKinematic() ? Kinematic : Dynamic; }
  // Takes the compound out of use, emptied to the state a new one starts in
  // (removing a child leaves the box of the children as it was, so that is
  // worked out again: from no children, the box a new compound has).
  void RetireCompound() {
    if (!compound) return;
    while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    compound->recalculateLocalAabb();
    if (!spareCompound) spareCompound = std::move(compound);
    compound.reset();
  }
};


// Records, components, transforms and Bullet's bodies sit all over the heap,
// and a pass over hundreds of them waits on memory more than it computes. A
// pass asks for the objects a few places ahead of the one it works on, one
// link of the pointer chain per distance, so that their loads overlap.
constexpr size_t kAhead = 4;
inline void PrefetchLines(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}
template <class T>
inline void Prefetch(const T* p) {
  if (p) PrefetchLines(p, sizeof(T) < 256 ? sizeof(T) : 256);
}

// The parts of a Bullet body a step reads.
inline void PrefetchBody(const btRigidBody* b) {
  if (!b) return;
  __builtin_prefetch(&b->getWorldTransform());
  __builtin_prefetch(&b->getLinearVelocity());
  __builtin_prefetch(&b->getAngularVelocity());
  __builtin_prefetch(&b->getLinearFactor());
  __builtin_prefetch(&b->getInvInertiaTensorWorld());
}

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 Pv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Pq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool Same(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline ObjInfo* InfoOf(const btCollisionObject* o) { return static_cast<ObjInfo*>(o->getUserPointer()); }


// The collider of `info` that a contact or hit with child `index` belongs to.
inline ColliderRec* Resolve(const ObjInfo* info, int index) {
  if (!info) return nullptr;
  if (!info->isBodyObject) return info->single;
  BodyRec* b = info->body;
  if (b->solids.empty()) return nullptr;
  if (b->compound) {
    if (index < 0 || index >= static_cast<int>(b->solids.size())) return b->solids.front();
    return b->solids[static_cast<size_t>(index)];
  }
  return b->solids.front();
}

inline const PhysicMaterial& DefaultMaterial() {
  static PhysicMaterial m;
  return m;
}

inline const PhysicMaterial& MaterialOf(const Collider* c) {
  return c->sharedMaterial() ? *c->sharedMaterial() : DefaultMaterial();
}

inline void RemoveOwnObject(btDiscreteDynamicsWorld& w, ColliderRec* r) {
  if (r->obj && r->obj->getBroadphaseHandle()) w.removeCollisionObject(r->obj.get());
  r->obj.reset();
}

// Which object pairs may touch at all: the layer matrix, detectCollisions, and
// the engine rule that two colliders without a moving body only meet as a
// trigger with at least one body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    ObjInfo *a = InfoOf(o0), *b = InfoOf(o1);
    if (!a || !b) return false;
    if (a->body && a->body == b->body) return false;
    if (!a->detects || !b->detects) return false;
    if ((a->layerBits & b->collideMask) == 0) return false;
    const Motion ma = a->motion, mb = b->motion;
    if (ma != Dynamic && mb != Dynamic) {
      if (!a->trigger && !b->trigger) return false;
      if (ma == Static && mb == Static) return false;
    }
    return true;
  }
};

// Game bodies mostly move without turning (their rotation is frozen); those
// take a plain translation instead of Bullet's general integration.
class GameDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override;
  void integrateTransforms(btScalar dt) override;
  // Only bodies with continuous detection need predicted contacts.
  void createPredictiveContacts(btScalar dt) override;
  template <class Handle>
  void SweepEach(btAlignedObjectArray<btRigidBody*>& bodies, Handle handle);

 public:
  // Objects other than bodies that have not moved since the last step keep
  // their box instead of having it computed again.
  void updateAabbs() override;

 protected:

 private:
  btAlignedObjectArray<btRigidBody*> general_;
};

}  // namespace physics_detail

using physics_detail::GameDynamicsWorld;
using physics_detail::PairFilter;
using physics_detail::GridBroadphase;
using physics_detail::ColliderRec;
using physics_detail::BodyRec;

struct PhysicsWorld::Impl {
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  GridBroadphase broadphase{&filter};
  btSequentialImpulseConstraintSolver solver;
  GameDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  uint32_t nextId = 1;
  // Both lists keep join order. A record that leaves only empties its slot;
  // the next sync closes the gaps in one pass, so leaving costs the same
  // however many others there are.
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  size_t emptyColliderSlots = 0, emptyBodySlots = 0;
  // Records of bodies that left, kept with their Bullet body's storage for the
  // next one that joins (pooled bullets leave and join all the time).
  std::vector<std::unique_ptr<BodyRec>> spareBodies;
  std::vector<std::unique_ptr<ColliderRec>> spareColliders;
  std::vector<Collider*> childScratch;
  void CloseGaps();
  // The records that read each transform, found by its address, so that a
  // sync can go from the transforms PhysicsPoses logged as moved to them.
  struct Watch {
    ColliderRec* colliders = nullptr;  // linked through nextOnTransform
    BodyRec* bodies = nullptr;
  };
  AddressIndex watchIndex;
  std::vector<Watch> watches;
  std::vector<uint32_t> freeWatches;
  Watch& WatchOf(const Transform* t);
  // Drops the entry once neither a collider nor a body reads the transform.
  void Unwatch(const Transform* t);
  // A sync's records to visit, in join order.
  std::vector<ColliderRec*> movedColliders;
  std::vector<BodyRec*> movedBodies;
  void GatherMoved(uint64_t from, uint64_t to);
  bool matrixDirty = false;
  bool stepping = false;
  // Set by a full sync that a second one would find nothing to do after,
  // with the PhysicsInputs count it started at; cleared by every change made
  // through the world's own calls and by each step.
  bool synced = false;
  uint64_t syncedInputs = 0;
  // Set by a full sync that left every comparison equal, with both counts it
  // started at; cleared by every change made through the world's own calls,
  // but not by a step. While it holds and the counts show no layer change,
  // only colliders whose transform changed can compare unequal.
  bool posesOnly = false;
  uint64_t posesOnlyInputs = 0, posesOnlyPoses = 0;

  // Contacts between steps, and what their delivery reuses.
  ContactTracker contacts;
  std::vector<ContactPoint> points;
  std::vector<Ref<Component>> receivers;
  std::vector<std::unique_ptr<Collision>> collisionPool;
  int deliverDepth = 0;
  // One step's events and points, copied out of the tracker for delivery (a
  // callback may step the world again), one set per nesting depth.
  struct Delivery {
    std::vector<ContactEvent> events;
    std::vector<ContactSamplePoint> samples;
    std::vector<ContactPoint> points;
  };
  std::vector<std::unique_ptr<Delivery>> deliveries;
  size_t deliveryDepth = 0;

  Impl();
  ~Impl();
};

}  // namespace platform
