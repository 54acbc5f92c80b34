#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/GridBroadphase.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Guarded.h"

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
};

struct ColliderRec {
  Collider* c = nullptr;
  Ref<Collider> ref;
  uint32_t id = 0;
  BodyRec* body = nullptr;
  int childIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> obj;  // own object: static or trigger
  ObjInfo info;
  int layer = 0;
  bool trigger = false;
  bool shapeDirty = true;
  Vector3 pos, scale;
  Quaternion rot;
  PhysicMaterialCombine bounce = PhysicMaterialCombine::Average;
  PhysicMaterialCombine friction = PhysicMaterialCombine::Average;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  Ref<Rigidbody> ref;
  std::unique_ptr<btRigidBody> bt;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderRec*> solids;
  std::vector<ColliderRec*> triggers;
  ObjInfo info;
  bool structureDirty = true;
  bool inWorld = false;
  Vector3 writtenPos;
  Quaternion writtenRot;
  // Pending pushes, applied at the start of the next step.
  Vector3 force, impulse, torque, angImpulse, angAccel, angVelChange;
  bool hasPush = false;
  bool warnedBadPose = false;
  bool hasMovePos = false, hasMoveRot = false, moved = false;
  Vector3 movePos;
  Quaternion moveRot;
  Motion motion() const { return rb->isKinematic() ? Kinematic : Dynamic; }
};

}  // namespace physics_detail

using namespace physics_detail;

namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Pv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Pq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

ObjInfo* InfoOf(const btCollisionObject* o) { return static_cast<ObjInfo*>(o->getUserPointer()); }

Motion MotionOf(const ObjInfo* i) { return i->body ? i->body->motion() : Static; }

// The collider of `info` that a contact or hit with child `index` belongs to.
ColliderRec* Resolve(const ObjInfo* info, int index) {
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

const PhysicMaterial& DefaultMaterial() {
  static PhysicMaterial m;
  return m;
}

const PhysicMaterial& MaterialOf(const Collider* c) {
  return c->sharedMaterial() ? *c->sharedMaterial() : DefaultMaterial();
}

// Materials of the first collider stand for a compound body (Bullet keeps one
// restitution and friction per object).
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  ObjInfo *ia = InfoOf(a), *ib = InfoOf(b);
  ColliderRec *ca = Resolve(ia, 0), *cb = Resolve(ib, 0);
  if (!ca || !cb) return a->getRestitution() * b->getRestitution();
  return PhysicMaterial::Combine(a->getRestitution(), ca->bounce, b->getRestitution(), cb->bounce);
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
  ObjInfo *ia = InfoOf(a), *ib = InfoOf(b);
  ColliderRec *ca = Resolve(ia, 0), *cb = Resolve(ib, 0);
  if (!ca || !cb) return a->getFriction() * b->getFriction();
  return PhysicMaterial::Combine(a->getFriction(), ca->friction, b->getFriction(), cb->friction);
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
    if (a->body && !a->body->rb->detectCollisions()) return false;
    if (b->body && !b->body->rb->detectCollisions()) return false;
    if ((a->layerBits & b->collideMask) == 0) return false;
    Motion ma = MotionOf(a), mb = MotionOf(b);
    if (ma != Dynamic && mb != Dynamic) {
      if (!a->trigger && !b->trigger) return false;
      if (ma == Static && mb == Static) return false;
    }
    return true;
  }
};

struct PairEvent {
  uint64_t key;
  ColliderRec* a;
  ColliderRec* b;
};

struct RawContact {
  uint64_t key;
  uint32_t order;
  ColliderRec* a;  // lower id
  ColliderRec* b;
  Vector3 point, normalOnA;  // normal points from b to a
  float separation;
};

uint64_t KeyOf(uint32_t x, uint32_t y) {
  return x < y ? (uint64_t(x) << 32 | y) : (uint64_t(y) << 32 | x);
}

}  // namespace

// Game bodies mostly move without turning (their rotation is frozen); those
// take a plain translation instead of Bullet's general integration.
class GameDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isStaticOrKinematicObject()) continue;
      if (b->getLinearDamping() != 0 || b->getAngularDamping() != 0) b->applyDamping(dt);
      if (b->getAngularVelocity().isZero()) {
        btTransform& t = b->getInterpolationWorldTransform();
        t.setBasis(b->getWorldTransform().getBasis());
        t.setOrigin(b->getWorldTransform().getOrigin() + b->getLinearVelocity() * dt);
      } else {
        b->predictIntegratedTransform(dt, b->getInterpolationWorldTransform());
      }
    }
  }

  void integrateTransforms(btScalar dt) override {
    general_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (!b->isActive() || b->isStaticOrKinematicObject()) {
        b->setHitFraction(1);
        continue;
      }
      if (!b->getAngularVelocity().isZero() || b->getCcdSquareMotionThreshold() != 0) {
        general_.push_back(b);
        continue;
      }
      b->setHitFraction(1);
      btTransform t = b->getWorldTransform();
      t.setOrigin(t.getOrigin() + b->getLinearVelocity() * dt);
      // Same as proceedToTransform, minus the inertia update an unturned body does not need.
      b->setWorldTransform(t);
      b->setInterpolationWorldTransform(t);
      b->setInterpolationLinearVelocity(b->getLinearVelocity());
      b->setInterpolationAngularVelocity(b->getAngularVelocity());
    }
    if (general_.size() > 0) integrateTransformsInternal(&general_[0], general_.size(), dt);
  }

  // Only bodies with continuous detection need predicted contacts.
  void createPredictiveContacts(btScalar dt) override {
    releasePredictiveContacts();
    general_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
        general_.push_back(m_nonStaticRigidBodies[i]);
    if (general_.size() > 0) createPredictiveContactsInternal(&general_[0], general_.size(), dt);
  }

 private:
  btAlignedObjectArray<btRigidBody*> general_;
};

struct PhysicsWorld::Impl {
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  GridBroadphase broadphase{&filter};
  btSequentialImpulseConstraintSolver solver;
  GameDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  uint32_t nextId = 1;
  std::vector<std::unique_ptr<ColliderRec>> colliders;  // join order
  std::vector<std::unique_ptr<BodyRec>> bodies;
  bool matrixDirty = false;
  bool stepping = false;

  // Contact state between steps.
  struct Pair {
    uint64_t key;
    Ref<Collider> a, b;
    uint32_t ida, idb;
    bool trigger;
  };
  std::vector<Pair> previous, current;
  std::vector<RawContact> raw;
  std::vector<Ref<Component>> receivers;
  std::vector<std::unique_ptr<Collision>> collisionPool;
  int deliverDepth = 0;

  Impl() {
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& si = world.getSolverInfo();
    si.m_restitutionVelocityThreshold = 2.0f;  // slower impacts do not bounce
    si.m_numIterations = 6;                    // as many as the engines the content was tuned on
    si.m_splitImpulse = true;
    // Push overlapping bodies apart without leaving them the push as velocity.
    si.m_splitImpulsePenetrationThreshold = 0.0f;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    gCalculateCombinedFrictionCallback = &CombineFriction;
  }

  ~Impl() {
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->bt.get());
    for (auto& c : colliders)
      if (c->obj && c->obj->getBroadphaseHandle()) world.removeCollisionObject(c->obj.get());
  }
};

// --- life cycle ------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  for (int i = 0; i < 32; ++i) collisionMask_[i] = -1;
  impl_->world.setGravity(Bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() { return Engine::CurrentSystem<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  impl_->world.setGravity(Bt(g));
  for (auto& b : impl_->bodies) BodyChanged(b->rb);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  a &= 31;
  b &= 31;
  auto set = [&](int x, int y) {
    if (ignore)
      collisionMask_[x] &= ~(1 << y);
    else
      collisionMask_[x] |= (1 << y);
  };
  set(a, b);
  set(b, a);
  impl_->matrixDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return (collisionMask_[a & 31] & (1 << (b & 31))) == 0;
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
  std::vector<Collider*> out;
  for (auto& c : impl_->colliders) out.push_back(c->c);
  return out;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// --- registration ----------------------------------------------------------------

namespace {

Rigidbody* NearestBody(const Collider* c, const Rigidbody* except) {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb != except && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

}  // namespace

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->rec_.v) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->c = c;
  rec->ref.Reset(c);
  rec->id = impl_->nextId++;
  rec->layer = c->gameObject()->layer();
  ColliderRec* r = rec.get();
  c->rec_.v = r;
  impl_->colliders.push_back(std::move(rec));
  Rigidbody* rb = NearestBody(c, nullptr);
  if (rb && rb->rec_.v) {
    r->body = rb->rec_.v;
    r->body->structureDirty = true;
  }
}

namespace {
void RemoveOwnObject(btDiscreteDynamicsWorld& w, ColliderRec* r) {
  if (r->obj && r->obj->getBroadphaseHandle()) w.removeCollisionObject(r->obj.get());
  r->obj.reset();
}
}  // namespace

void PhysicsWorld::RemoveCollider(Collider* c) {
  ColliderRec* r = c->rec_.v;
  if (!r) return;
  RemoveOwnObject(impl_->world, r);
  if (r->body) r->body->structureDirty = true;
  for (auto& b : impl_->bodies) {
    std::erase(b->solids, r);
    std::erase(b->triggers, r);
  }
  if (r->body && r->body->compound) {
    // The compound still points at this collider's shape; rebuild it now.
    BodyRec* b = r->body;
    if (b->inWorld) impl_->world.removeRigidBody(b->bt.get());
    b->inWorld = false;
    b->compound.reset();
    b->bt->setCollisionShape(&b->empty);
  } else if (r->body && !r->body->compound && r->body->bt &&
             r->body->bt->getCollisionShape() == r->shape.get()) {
    BodyRec* b = r->body;
    if (b->inWorld) impl_->world.removeRigidBody(b->bt.get());
    b->inWorld = false;
    b->bt->setCollisionShape(&b->empty);
  }
  c->rec_.v = nullptr;
  std::erase_if(impl_->colliders,
                [r](const std::unique_ptr<ColliderRec>& p) { return p.get() == r; });
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (ColliderRec* r = c->rec_.v) {
    r->shapeDirty = true;
    if (r->body) r->body->structureDirty = true;
  }
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->rec_.v) return;
  auto rec = std::make_unique<BodyRec>();
  BodyRec* b = rec.get();
  b->rb = rb;
  b->ref.Reset(rb);
  b->info.body = b;
  b->info.isBodyObject = true;
  btRigidBody::btRigidBodyConstructionInfo ci(rb->mass(), nullptr, &b->empty);
  b->bt = std::make_unique<btRigidBody>(ci);
  b->bt->setUserPointer(&b->info);
  rb->rec_.v = b;
  impl_->bodies.push_back(std::move(rec));
  // Colliders below this body that have no nearer body move with it now.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
    ColliderRec* r = c->rec_.v;
    if (!r || NearestBody(c, nullptr) != rb) continue;
    if (r->body) r->body->structureDirty = true;
    RemoveOwnObject(impl_->world, r);
    if (r->body && r->body->compound) {
      BodyRec* old = r->body;
      if (old->inWorld) impl_->world.removeRigidBody(old->bt.get());
      old->inWorld = false;
      old->compound.reset();
      old->bt->setCollisionShape(&old->empty);
    }
    r->body = b;
    r->shapeDirty = true;
  }
  Transform* t = rb->transform();
  b->bt->setWorldTransform(btTransform(Bt(t->rotation()), Bt(t->position())));
  b->bt->setInterpolationWorldTransform(b->bt->getWorldTransform());
  b->writtenPos = t->position();
  b->writtenRot = t->rotation();
  b->bt->setLinearVelocity(Bt(rb->velocity_));
  b->bt->setAngularVelocity(Bt(rb->angularVelocity_));
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  BodyRec* b = rb->rec_.v;
  if (!b) return;
  if (b->inWorld) impl_->world.removeRigidBody(b->bt.get());
  b->inWorld = false;
  std::vector<ColliderRec*> attached;
  for (auto& c : impl_->colliders)
    if (c->body == b) attached.push_back(c.get());
  b->compound.reset();
  b->bt->setCollisionShape(&b->empty);
  rb->rec_.v = nullptr;
  for (ColliderRec* r : attached) {
    Rigidbody* other = NearestBody(r->c, rb);
    r->body = other && other->rec_.v ? other->rec_.v : nullptr;
    if (r->body) r->body->structureDirty = true;
    r->shapeDirty = true;
  }
  std::erase_if(impl_->bodies, [b](const std::unique_ptr<BodyRec>& p) { return p.get() == b; });
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
  if (BodyRec* b = rb->rec_.v) b->structureDirty = true;
}

// --- body state --------------------------------------------------------------------

void PhysicsWorld::ApplyVelocity(Rigidbody* rb) {
  BodyRec* b = rb->rec_.v;
  if (!b || rb->isKinematic()) return;
  b->bt->setLinearVelocity(Bt(rb->velocity_));
  b->bt->setAngularVelocity(Bt(rb->angularVelocity_));
  if (rb->velocity_.sqrMagnitude() > 0 || rb->angularVelocity_.sqrMagnitude() > 0)
    b->bt->activate(true);
}

void PhysicsWorld::ApplyPose(Rigidbody* rb, Vector3 p, Quaternion r) {
  BodyRec* b = rb->rec_.v;
  if (!b) return;
  btTransform t(Bt(r), Bt(p));
  b->bt->setWorldTransform(t);
  b->bt->setInterpolationWorldTransform(t);
  b->writtenPos = p;
  b->writtenRot = r;
  b->hasMovePos = b->hasMoveRot = false;
  if (b->inWorld) {
    impl_->world.updateSingleAabb(b->bt.get());
    b->bt->activate(true);
  }
}

void PhysicsWorld::Activate(Rigidbody* rb) {
  if (BodyRec* b = rb->rec_.v) b->bt->activate(true);
}

void PhysicsWorld::Sleep(Rigidbody* rb) {
  BodyRec* b = rb->rec_.v;
  if (!b || rb->isKinematic()) return;
  b->bt->setLinearVelocity(btVector3(0, 0, 0));
  b->bt->setAngularVelocity(btVector3(0, 0, 0));
  b->bt->setActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const {
  const BodyRec* b = rb->rec_.v;
  return b && b->bt->getActivationState() == ISLAND_SLEEPING;
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* rb) const {
  const BodyRec* b = rb->rec_.v;
  return b ? Pv(b->bt->getLinearVelocity()) : rb->velocity_;
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody* rb) const {
  const BodyRec* b = rb->rec_.v;
  return b ? Pv(b->bt->getAngularVelocity()) : rb->angularVelocity_;
}

Vector3 PhysicsWorld::BodyPosition(const Rigidbody* rb) const {
  const BodyRec* b = rb->rec_.v;
  if (!b) return rb->transform()->position();
  if (!Same(rb->transform()->position(), b->writtenPos)) return rb->transform()->position();
  return Pv(b->bt->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody* rb) const {
  const BodyRec* b = rb->rec_.v;
  if (!b) return rb->transform()->rotation();
  if (!Same(rb->transform()->rotation(), b->writtenRot)) return rb->transform()->rotation();
  return Pq(b->bt->getWorldTransform().getRotation());
}

void PhysicsWorld::AddForce(Rigidbody* rb, Vector3 f, int mode, bool atPoint, Vector3 point) {
  BodyRec* b = rb->rec_.v;
  if (!b || rb->isKinematic()) return;
  float m = rb->mass();
  Vector3 asForce, asImpulse;
  switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Acceleration:
      asForce = f * m;
      break;
    case ForceMode::Impulse:
      asImpulse = f;
      break;
    case ForceMode::VelocityChange:
      asImpulse = f * m;
      break;
    case ForceMode::Force:
    default:
      asForce = f;
      break;
  }
  b->force += asForce;
  b->impulse += asImpulse;
  if (atPoint) {
    Vector3 arm = point - Pv(b->bt->getWorldTransform().getOrigin());
    b->torque += Vector3::Cross(arm, asForce);
    b->angImpulse += Vector3::Cross(arm, asImpulse);
  }
  b->hasPush = true;
}

void PhysicsWorld::AddTorque(Rigidbody* rb, Vector3 t, int mode) {
  BodyRec* b = rb->rec_.v;
  if (!b || rb->isKinematic()) return;
  switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Acceleration:
      b->angAccel += t;
      break;
    case ForceMode::Impulse:
      b->angImpulse += t;
      break;
    case ForceMode::VelocityChange:
      b->angVelChange += t;
      break;
    case ForceMode::Force:
    default:
      b->torque += t;
      break;
  }
  b->hasPush = true;
}

void PhysicsWorld::MoveTo(Rigidbody* rb, const Vector3* p, const Quaternion* r) {
  BodyRec* b = rb->rec_.v;
  if (!b) return;
  if (p) b->hasMovePos = true, b->movePos = *p;
  if (r) b->hasMoveRot = true, b->moveRot = r->normalized();
}

// --- stepping ------------------------------------------------------------------------

namespace {

// Continuous detection: a step that moves the body further than the sphere
// inscribed in its shape sweeps that sphere along the motion and stops the
// body at the first solid it meets (Bullet's swept-sphere CCD, which also
// adds a predictive contact so the solver answers the hit in the same step).
void ConfigureSweep(btRigidBody& body, const Rigidbody& rb, bool hasShape) {
  float radius = 0;
  if (hasShape && rb.collisionDetectionMode() != CollisionDetectionMode::Discrete &&
      !rb.isKinematic()) {
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 half = (mx - mn) * 0.5f;
    radius = std::max(0.0f, std::min({half.x(), half.y(), half.z()}) * 0.9f);
  }
  // A threshold of 0 switches the sweep off.
  body.setCcdSweptSphereRadius(radius);
  body.setCcdMotionThreshold(radius);
}

// Rebuilds a body's Bullet shape, mass and flags from its colliders and settings.
void RebuildBody(PhysicsWorld::Impl& im, BodyRec* b, const Vector3& gravity, const int* masks) {
  btDiscreteDynamicsWorld& w = im.world;
  if (b->inWorld) w.removeRigidBody(b->bt.get());
  b->inWorld = false;
  b->solids.clear();
  b->triggers.clear();
  for (auto& c : im.colliders)
    if (c->body == b) (c->trigger ? b->triggers : b->solids).push_back(c.get());
  Rigidbody* rb = b->rb;
  Transform* bt = rb->transform();
  Vector3 bp = bt->position();
  Quaternion br = bt->rotation();
  Quaternion inv = Quaternion::Inverse(br);
  b->compound.reset();
  btCollisionShape* shape = &b->empty;
  b->info.layerBits = 0;
  for (size_t i = 0; i < b->solids.size(); ++i) {
    ColliderRec* r = b->solids[i];
    r->childIndex = static_cast<int>(i);
    b->info.layerBits |= 1u << r->layer;
  }
  if (b->solids.size() == 1) {
    ColliderRec* r = b->solids[0];
    Vector3 off = inv * (r->c->worldCenter() - bp);
    Quaternion rr = inv * r->c->worldRotation();
    if (off.sqrMagnitude() < 1e-12f && Same(rr.normalized(), Quaternion::identity()))
      shape = r->shape.get();
  }
  if (shape == &b->empty && !b->solids.empty()) {
    b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->solids.size()));
    for (ColliderRec* r : b->solids) {
      Vector3 off = inv * (r->c->worldCenter() - bp);
      Quaternion rr = inv * r->c->worldRotation();
      b->compound->addChildShape(btTransform(Bt(rr), Bt(off)), r->shape.get());
    }
    shape = b->compound.get();
  }
  btRigidBody* body = b->bt.get();
  body->setCollisionShape(shape);
  const bool kinematic = rb->isKinematic();
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  if (kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    if (shape != &b->empty)
      shape->calculateLocalInertia(rb->mass(), inertia);
    else
      inertia = btVector3(1, 1, 1) * rb->mass();
    body->setMassProps(rb->mass(), inertia);
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
  }
  int c = rb->constraints();
  body->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                                  c & FreezePositionZ ? 0 : 1));
  body->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                   c & FreezeRotationZ ? 0 : 1));
  body->setDamping(0, 0);
  // Gyroscopic terms cost much and matter little for game bodies.
  body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  float sleepSpeed = std::sqrt(2.0f * rb->sleepThreshold());
  body->setSleepingThresholds(sleepSpeed, sleepSpeed);
  if (!b->solids.empty()) {
    const PhysicMaterial& m = MaterialOf(b->solids[0]->c);
    body->setRestitution(m.bounciness);
    body->setFriction(m.dynamicFriction);
  }
  body->updateInertiaTensor();
  ConfigureSweep(*body, *rb, shape != &b->empty);
  b->info.collideMask = 0;
  for (ColliderRec* r : b->solids) b->info.collideMask |= static_cast<uint32_t>(masks[r->layer]);
  b->structureDirty = false;
  if (!b->solids.empty()) {
    // Group and mask only let the broadphase skip pairs early; PairFilter decides.
    w.addRigidBody(body, static_cast<int>(b->info.layerBits),
                   static_cast<int>(b->info.collideMask));
    b->inWorld = true;
  }
  if (rb->useGravity() && !kinematic) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(Bt(gravity));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
}

}  // namespace

void PhysicsWorld::FixedStep(float dt) {
  if (autoSimulation) Simulate(dt);
}

void PhysicsWorld::Sync() {
  Impl& im = *impl_;
  btDiscreteDynamicsWorld& w = im.world;

  // 1. Colliders: layer, shape and pose changes.
  bool refilterAll = im.matrixDirty;
  im.matrixDirty = false;
  for (auto& up : im.colliders) {
    ColliderRec* r = up.get();
    Collider* c = r->c;
    GameObject* go = c->gameObject();
    bool readd = refilterAll;
    if (go->layer() != r->layer) {
      r->layer = go->layer();
      readd = true;
      if (r->body) r->body->structureDirty = true;
    }
    if (c->isTrigger() != r->trigger) {
      r->trigger = c->isTrigger();
      r->shapeDirty = true;
    }
    Vector3 scale = c->transform()->lossyScale();
    if (!Same(scale, r->scale)) r->shapeDirty = true;
    if (r->shapeDirty) {
      r->scale = scale;
      r->trigger = c->isTrigger();
      const PhysicMaterial& m = MaterialOf(c);
      r->bounce = m.bounceCombine;
      r->friction = m.frictionCombine;
      RemoveOwnObject(w, r);
      if (r->body && r->body->inWorld) {
        w.removeRigidBody(r->body->bt.get());
        r->body->inWorld = false;
        r->body->compound.reset();
        r->body->bt->setCollisionShape(&r->body->empty);
      }
      r->shape.reset(c->CreateShape());
      if (r->body) r->body->structureDirty = true;
      r->shapeDirty = false;
      readd = true;
    }
    const bool ownObject = !r->body || r->trigger;
    if (!ownObject) {
      RemoveOwnObject(w, r);
      continue;
    }
    Vector3 pos = c->worldCenter();
    Quaternion rot = c->worldRotation();
    bool moved = !Same(pos, r->pos) || !Same(rot, r->rot);
    if (!r->obj) {
      r->obj = std::make_unique<btCollisionObject>();
      r->obj->setCollisionShape(r->shape.get());
      r->obj->setUserPointer(&r->info);
      readd = true;
      moved = true;
    }
    if (readd && r->obj->getBroadphaseHandle()) w.removeCollisionObject(r->obj.get());
    r->info.single = r;
    r->info.body = r->body;
    r->info.isBodyObject = false;
    r->info.trigger = r->trigger;
    r->info.layerBits = 1u << r->layer;
    r->info.collideMask = static_cast<uint32_t>(collisionMask_[r->layer]);
    if (moved) {
      r->pos = pos;
      r->rot = rot;
      r->obj->setWorldTransform(btTransform(Bt(rot), Bt(pos)));
      r->obj->setInterpolationWorldTransform(r->obj->getWorldTransform());
    }
    if (readd || !r->obj->getBroadphaseHandle()) {
      const PhysicMaterial& m = MaterialOf(c);
      r->obj->setRestitution(m.bounciness);
      r->obj->setFriction(m.dynamicFriction);
      int flags = 0;
      if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      flags |=
          r->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
      r->obj->setCollisionFlags(flags);
      if (r->body) r->obj->setActivationState(DISABLE_DEACTIVATION);
      w.addCollisionObject(r->obj.get(), static_cast<int>(r->info.layerBits),
                           static_cast<int>(r->info.collideMask));
    } else if (moved) {
      w.updateSingleAabb(r->obj.get());
    }
  }

  // 2. Bodies: structure, transforms moved by game code, pushes and drag.
  for (auto& up : im.bodies) {
    BodyRec* b = up.get();
    Rigidbody* rb = b->rb;
    if (b->structureDirty || refilterAll) RebuildBody(im, b, gravity_, collisionMask_);
    btRigidBody* body = b->bt.get();
    Transform* t = rb->transform();
    Vector3 tp = t->position();
    Quaternion tr = t->rotation();
    if (!std::isfinite(tp.x) || !std::isfinite(tp.y) || !std::isfinite(tp.z)) {
      // A broken pose would poison the solver; keep the body where it was.
      if (!b->warnedBadPose)
        log::Write(LogLevel::Error, "Rigidbody on '" + rb->objectName() +
                                        "' was given a position that is not a number; ignored");
      b->warnedBadPose = true;
      t->SetPosition(b->writtenPos);
      tp = b->writtenPos;
    }
    if (!Same(tp, b->writtenPos) || !Same(tr, b->writtenRot)) {
      // Moved by game code since the last step: a teleport.
      btTransform pose(Bt(tr), Bt(tp));
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      b->writtenPos = tp;
      b->writtenRot = tr;
      if (b->inWorld) w.updateSingleAabb(body);
      body->activate(true);
    }
  }

  // Triggers riding on bodies follow them.
  for (auto& up : im.colliders) {
    ColliderRec* r = up.get();
    if (!r->body || !r->obj) continue;
    r->obj->setWorldTransform(btTransform(Bt(r->c->worldRotation()), Bt(r->c->worldCenter())));
    w.updateSingleAabb(r->obj.get());
  }
}

void PhysicsWorld::Simulate(float dt) {
  Impl& im = *impl_;
  if (im.stepping || dt <= 0) return;
  im.stepping = true;
  btDiscreteDynamicsWorld& w = im.world;
  Sync();
  for (auto& up : im.bodies) {
    BodyRec* b = up.get();
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->bt.get();
    b->moved = false;
    if (b->hasMovePos || b->hasMoveRot) {
      btTransform pose = body->getWorldTransform();
      if (b->hasMovePos) pose.setOrigin(Bt(b->movePos));
      if (b->hasMoveRot) pose.setRotation(Bt(b->moveRot));
      body->setWorldTransform(pose);
      // A dynamic body is placed; a kinematic one sweeps from where it was.
      if (!rb->isKinematic()) body->setInterpolationWorldTransform(pose);
      b->hasMovePos = b->hasMoveRot = false;
      b->moved = true;
      body->activate(true);
    } else if (rb->isKinematic()) {
      body->setInterpolationWorldTransform(body->getWorldTransform());
    }
    if (!rb->isKinematic()) {
      btVector3 v = body->getLinearVelocity(), av = body->getAngularVelocity();
      if (b->hasPush) {
        float invMass = 1.0f / rb->mass();
        v += Bt(b->force * (invMass * dt) + b->impulse * invMass);
        av += body->getInvInertiaTensorWorld() * Bt(b->torque * dt + b->angImpulse) +
              Bt(b->angAccel * dt + b->angVelChange);
        v *= body->getLinearFactor();
        av *= body->getAngularFactor();
        b->force = b->impulse = b->torque = b->angImpulse = b->angAccel = b->angVelChange = {};
        b->hasPush = false;
        body->activate(true);
      }
      if (rb->drag() > 0) v *= 1.0f / (1.0f + dt * rb->drag());
      if (rb->angularDrag() > 0) av *= 1.0f / (1.0f + dt * rb->angularDrag());
      float maxW = rb->maxAngularVelocity();
      if (maxW > 0 && av.length2() > maxW * maxW) av *= maxW / av.length();
      body->setLinearVelocity(v);
      body->setAngularVelocity(av);
    }
  }

  // 3. The step.
  w.stepSimulation(dt, 0, dt);

  // 4. Poses back to the transforms.
  for (auto& up : im.bodies) {
    BodyRec* b = up.get();
    if (!b->inWorld) continue;
    Rigidbody* rb = b->rb;
    if (rb->isKinematic() && !b->moved) continue;
    btRigidBody* body = b->bt.get();
    if (!rb->isKinematic() && !body->isActive()) continue;
    const btTransform& pose = body->getWorldTransform();
    Transform* t = rb->transform();
    t->SetPosition(Pv(pose.getOrigin()));
    if (!rb->freezeRotation() || b->moved) t->SetRotation(Pq(pose.getRotation()));
    b->writtenPos = t->position();
    b->writtenRot = t->rotation();
  }
  im.stepping = false;

  // 5. Contacts.
  ProcessContacts();
}

// --- contacts ------------------------------------------------------------------------

namespace {
constexpr float kContactOffset = 0.01f;
enum Kind { kEnter = 0, kStay = 1, kExit = 2 };
}  // namespace

void PhysicsWorld::ProcessContacts() {
  Impl& im = *impl_;
  auto& raw = im.raw;
  raw.clear();
  const int n = im.dispatcher.getNumManifolds();
  uint32_t order = 0;
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    ObjInfo* i0 = InfoOf(m->getBody0());
    ObjInfo* i1 = InfoOf(m->getBody1());
    if (!i0 || !i1) continue;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      ColliderRec* c0 = Resolve(i0, p.m_index0);
      ColliderRec* c1 = Resolve(i1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      if ((collisionMask_[c0->layer] & (1 << c1->layer)) == 0) continue;
      Vector3 pt = (Pv(p.getPositionWorldOnA()) + Pv(p.getPositionWorldOnB())) * 0.5f;
      Vector3 nB = Pv(p.m_normalWorldOnB);  // from body1 towards body0
      if (c0->id < c1->id)
        raw.push_back({KeyOf(c0->id, c1->id), order++, c0, c1, pt, nB, p.getDistance()});
      else
        raw.push_back({KeyOf(c0->id, c1->id), order++, c1, c0, pt, -nB, p.getDistance()});
    }
  }
  std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });

  struct Group {
    size_t begin, end;
  };
  std::vector<Group> groups;
  im.current.clear();
  for (size_t i = 0; i < raw.size();) {
    size_t j = i;
    while (j < raw.size() && raw[j].key == raw[i].key) ++j;
    const RawContact& r = raw[i];
    im.current.push_back({r.key, Ref<Collider>(r.a->c), Ref<Collider>(r.b->c), r.a->id, r.b->id,
                          r.a->trigger || r.b->trigger});
    groups.push_back({i, j});
    i = j;
  }

  struct Ev {
    int kind;
    bool fromPrevious;
    size_t index;
  };
  std::vector<Ev> exits, enters, stays;
  size_t a = 0, b = 0;
  auto& prev = im.previous;
  auto& cur = im.current;
  while (a < prev.size() || b < cur.size()) {
    if (b == cur.size() || (a < prev.size() && prev[a].key < cur[b].key)) {
      exits.push_back({kExit, true, a++});
    } else if (a == prev.size() || cur[b].key < prev[a].key) {
      enters.push_back({kEnter, false, b++});
    } else {
      stays.push_back({kStay, false, b++});
      ++a;
    }
  }

  // Contacts to hand out, per side, built from the raw points of a pair.
  std::vector<ContactPoint> points;
  auto deliverPair = [&](const Ev& e) {
    const Impl::Pair& p = e.fromPrevious ? prev[e.index] : cur[e.index];
    Collider* ca = p.a.get();
    Collider* cb = p.b.get();
    if (!ca || !cb) return;
    ColliderRec* ra = ca->rec_.v;
    ColliderRec* rb = cb->rec_.v;
    // A collider that left the world since ends its contacts silently.
    if (!ra || !rb || ra->id != p.ida || rb->id != p.idb) return;
    const std::vector<ContactPoint>* pts = nullptr;
    if (!p.trigger && !e.fromPrevious) {
      points.clear();
      const Group& g = groups[e.index];
      for (size_t k = g.begin; k < g.end; ++k)
        points.push_back({raw[k].point, raw[k].normalOnA, raw[k].separation, ca, cb});
      pts = &points;
    }
    const int kind = e.kind + (p.trigger ? 3 : 0);
    // Callbacks may remove either side from the world; hold on by handle only.
    Ref<Rigidbody> bodyA(ra->body ? ra->body->rb : nullptr);
    Ref<Rigidbody> bodyB(rb->body ? rb->body->rb : nullptr);
    Deliver(kind, p.a, bodyA, p.b, bodyB, pts, false);
    Deliver(kind, p.b, bodyB, p.a, bodyA, pts, true);
  };
  for (const Ev& e : exits) deliverPair(e);
  for (const Ev& e : enters) deliverPair(e);
  for (const Ev& e : stays) deliverPair(e);
  std::swap(im.previous, im.current);
}

void PhysicsWorld::Deliver(int kind, const Ref<Collider>& selfRef, const Ref<Rigidbody>& selfBody,
                           const Ref<Collider>& otherRef, const Ref<Rigidbody>& otherBody,
                           const std::vector<ContactPoint>* contacts, bool flip) {
  Impl& im = *impl_;
  Collider* me = selfRef.get();
  Collider* them = otherRef.get();
  if (!me || !them) return;
  GameObject* go = me->gameObject();
  Rigidbody* myBody = selfBody.get();
  Rigidbody* theirBody = otherBody.get();

  const size_t start = im.receivers.size();
  for (auto& c : go->components()) im.receivers.emplace_back(c.get());
  if (myBody && myBody->gameObject() != go)
    for (auto& c : myBody->gameObject()->components()) im.receivers.emplace_back(c.get());
  const size_t end = im.receivers.size();

  Collision* col = nullptr;
  if (kind < 3) {
    if (static_cast<int>(im.collisionPool.size()) <= im.deliverDepth)
      im.collisionPool.push_back(std::make_unique<Collision>());
    col = im.collisionPool[static_cast<size_t>(im.deliverDepth)].get();
    col->other_ = them;
    col->otherBody_ = theirBody;
    Vector3 va = myBody ? myBody->velocity() : Vector3{};
    Vector3 vb = theirBody ? theirBody->velocity() : Vector3{};
    col->relativeVelocity_ = vb - va;
    col->contacts_.clear();
    if (contacts)
      for (const ContactPoint& cp : *contacts)
        col->contacts_.push_back(flip ? ContactPoint{cp.point, -cp.normal, cp.separation, me, them}
                                      : cp);
  }
  ++im.deliverDepth;
  for (size_t i = start; i < end; ++i) {
    Component* c = im.receivers[i].get();
    if (!c || c->isDestroying()) continue;
    if (!otherRef) break;
    switch (kind) {
      case 0:
        detail::Guarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*col); });
        break;
      case 1:
        detail::Guarded(c, "OnCollisionStay", [&] { c->OnCollisionStay(*col); });
        break;
      case 2:
        detail::Guarded(c, "OnCollisionExit", [&] { c->OnCollisionExit(*col); });
        break;
      case 3:
        detail::Guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*them); });
        break;
      case 4:
        detail::Guarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(*them); });
        break;
      default:
        detail::Guarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*them); });
        break;
    }
  }
  --im.deliverDepth;
  im.receivers.resize(start);
}

// --- queries ---------------------------------------------------------------------------

namespace {

bool WantTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && global);
}

bool Accept(const ColliderRec* r, int layerMask, bool triggers) {
  return r && (layerMask & (1 << r->layer)) != 0 && (triggers || !r->trigger) && IsAlive(r->c);
}

bool ObjectMayMatch(const btCollisionObject* o, int layerMask, bool triggers) {
  const ObjInfo* i = InfoOf(o);
  if (!i) return false;
  if ((i->layerBits & static_cast<uint32_t>(layerMask)) == 0) return false;
  return triggers || !i->trigger;
}

struct HitRec {
  float fraction;
  Vector3 point, normal;
  ColliderRec* rec;
};

void SortHits(std::vector<HitRec>& hits, float length, std::vector<RaycastHit>& out) {
  std::sort(hits.begin(), hits.end(), [](const HitRec& a, const HitRec& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.rec->id < b.rec->id;
  });
  out.clear();
  for (const HitRec& h : hits) {
    bool seen = false;
    for (const RaycastHit& o : out) seen |= o.collider == h.rec->c;
    if (seen) continue;
    RaycastHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.fraction * length;
    r.collider = h.rec->c;
    out.push_back(r);
  }
}

struct RayCollect : btCollisionWorld::RayResultCallback {
  int mask;
  bool triggers;
  btVector3 from, to;
  std::vector<HitRec> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = Resolve(InfoOf(r.m_collisionObject), index);
    if (!Accept(rec, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
    btVector3 nrm = normalInWorld
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 pt = from.lerp(to, r.m_hitFraction);
    hits.push_back({r.m_hitFraction, Pv(pt), Pv(nrm).normalized(), rec});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep collecting
  }
};

struct SweepCollect : btCollisionWorld::ConvexResultCallback {
  int mask;
  bool triggers;
  std::vector<HitRec> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = Resolve(InfoOf(r.m_hitCollisionObject), index);
    if (!Accept(rec, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
    btVector3 nrm =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, Pv(r.m_hitPointLocal), Pv(nrm).normalized(), rec});
    return m_closestHitFraction;
  }
};

struct OverlapCollect : btCollisionWorld::ContactResultCallback {
  int mask;
  bool triggers;
  const btCollisionObject* query;
  std::vector<ColliderRec*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return o != query && ObjectMayMatch(o, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 1e-4f) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other =
        firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRec* rec = Resolve(InfoOf(other), firstIsQuery ? i1 : i0);
    if (Accept(rec, mask, triggers) && std::find(found.begin(), found.end(), rec) == found.end())
      found.push_back(rec);
    return 0;
  }
};

}  // namespace

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                             QueryTriggerInteraction q, std::vector<RaycastHit>& out) {
  out.clear();
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, 1e5f);
  if (dir.sqrMagnitude() == 0 || !(length > 0)) return 0;
  Sync();
  RayCollect cb;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(q, queriesHitTriggers);
  cb.from = Bt(origin);
  cb.to = Bt(origin + dir * length);
  impl_->world.rayTest(cb.from, cb.to, cb);
  SortHits(cb.hits, length, out);
  return static_cast<int>(out.size());
}

int PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                int layerMask, QueryTriggerInteraction q,
                                std::vector<RaycastHit>& out) {
  out.clear();
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, 1e5f);
  if (dir.sqrMagnitude() == 0 || !(length > 0) || !(radius > 0)) return 0;
  Sync();
  SweepCollect cb;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(q, queriesHitTriggers);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * length));
  impl_->world.convexSweepTest(&sphere, from, to, cb, 0);
  SortHits(cb.hits, length, out);
  return static_cast<int>(out.size());
}

int PhysicsWorld::Overlap(OverlapShape shape, Vector3 a, Vector3 b, Vector3 size,
                          Quaternion rotation, int layerMask, QueryTriggerInteraction q,
                          std::vector<Collider*>& out) {
  out.clear();
  std::unique_ptr<btConvexShape> s;
  btTransform pose;
  Vector3 centre = a;
  switch (shape) {
    case OverlapShape::Sphere:
      if (!(size.x > 0)) return 0;
      s = std::make_unique<btSphereShape>(size.x);
      pose = btTransform(btQuaternion::getIdentity(), Bt(a));
      break;
    case OverlapShape::Box: {
      Vector3 he = Vector3::Max(size, Vector3::one() * 1e-4f);
      auto box = std::make_unique<btBoxShape>(Bt(he));
      box->setMargin(std::min(0.01f, std::min(he.x, std::min(he.y, he.z)) * 0.5f));
      s = std::move(box);
      pose = btTransform(Bt(rotation.normalized()), Bt(a));
      break;
    }
    case OverlapShape::Capsule: {
      if (!(size.x > 0)) return 0;
      Vector3 axis = b - a;
      float len = axis.magnitude();
      centre = (a + b) * 0.5f;
      s = std::make_unique<btCapsuleShape>(size.x, len);
      Quaternion r = len > 1e-6f ? Quaternion::FromToRotation(Vector3::up(), axis / len)
                                 : Quaternion::identity();
      pose = btTransform(Bt(r), Bt(centre));
      break;
    }
  }
  Sync();
  btCollisionObject probe;
  probe.setCollisionShape(s.get());
  probe.setWorldTransform(pose);
  OverlapCollect cb;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(q, queriesHitTriggers);
  cb.query = &probe;
  impl_->world.contactTest(&probe, cb);
  struct Ranked {
    float d0, d1;
    ColliderRec* r;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(cb.found.size());
  for (ColliderRec* r : cb.found)
    ranked.push_back({(r->c->ClosestPoint(centre) - centre).sqrMagnitude(),
                      (r->c->worldCenter() - centre).sqrMagnitude(), r});
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
    if (x.d0 != y.d0) return x.d0 < y.d0;
    if (x.d1 != y.d1) return x.d1 < y.d1;
    return x.r->id < y.r->id;
  });
  for (const Ranked& r : ranked) out.push_back(r.r->c);
  return static_cast<int>(out.size());
}

}  // namespace platform
