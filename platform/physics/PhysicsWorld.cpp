// The physics world's set-up and its step: Bullet's configuration, gravity,
// the layer matrix, and one step from the components' pushes to the poses
// written back and the contacts delivered.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/GameObject.h"

namespace platform {

using namespace physics_detail;

namespace {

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


}  // namespace

namespace physics_detail {

// Bullet handles the bodies one after another in any case; one at a time, the
// grid knows whose sweep it answers and passes by what that body never meets.
template <class Handle>
void GameDynamicsWorld::SweepEach(btAlignedObjectArray<btRigidBody*>& bodies, Handle handle) {
  auto* grid = static_cast<GridBroadphase*>(getBroadphase());
  for (int i = 0; i < bodies.size(); ++i) {
    const btBroadphaseProxy* proxy = bodies[i]->getBroadphaseHandle();
    if (proxy)
      grid->SetSweepFilter(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    handle(&bodies[i]);
    grid->ClearSweepFilter();
  }
}

void GameDynamicsWorld::predictUnconstraintMotion(btScalar dt) {
  const int n = m_nonStaticRigidBodies.size();
  for (int i = 0; i < n; ++i) {
    if (i + static_cast<int>(kAhead) < n) PrefetchBody(m_nonStaticRigidBodies[i + static_cast<int>(kAhead)]);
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

void GameDynamicsWorld::integrateTransforms(btScalar dt) {
  general_.resize(0);
  const int n = m_nonStaticRigidBodies.size();
  for (int i = 0; i < n; ++i) {
    if (i + static_cast<int>(kAhead) < n) PrefetchBody(m_nonStaticRigidBodies[i + static_cast<int>(kAhead)]);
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
  SweepEach(general_, [&](btRigidBody** body) { integrateTransformsInternal(body, 1, dt); });
}

void GameDynamicsWorld::createPredictiveContacts(btScalar dt) {
  // As Bullet's releasePredictiveContacts, but the list keeps its room: Bullet
  // frees it and grows it again every step that has a fast body near a wall.
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
  m_predictiveManifolds.resize(0);
  general_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
      general_.push_back(m_nonStaticRigidBodies[i]);
  SweepEach(general_, [&](btRigidBody** body) { createPredictiveContactsInternal(body, 1, dt); });
}

namespace {
bool SameBits(const btTransform& a, const btTransform& b) {
  return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
}
bool SameBits(const btVector3& a, const btVector3& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
}  // namespace

void GameDynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    ObjInfo* info = InfoOf(o);
    // Bodies move inside the step; the other objects (statics, and triggers
    // that the sync carries along with their bodies) only where the sync puts them.
    const bool body = o->getInternalType() != btCollisionObject::CO_COLLISION_OBJECT;
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (body || !info || !proxy) {
      updateSingleAabb(o);
      continue;
    }
    // The box is a function of the shape, the pose and the contact threshold;
    // a new proxy (the object added again) starts without the threshold.
    if (info->boxProxy == proxy->m_uniqueId && info->boxShape == o->getCollisionShape() &&
        SameBits(info->boxPose, o->getWorldTransform()) &&
        SameBits(info->boxMin, proxy->m_aabbMin) && SameBits(info->boxMax, proxy->m_aabbMax))
      continue;
    updateSingleAabb(o);
    info->boxProxy = proxy->m_uniqueId;
    info->boxShape = o->getCollisionShape();
    info->boxPose = o->getWorldTransform();
    info->boxMin = proxy->m_aabbMin;
    info->boxMax = proxy->m_aabbMax;
  }
}

}  // namespace physics_detail

PhysicsWorld::Impl::Impl() {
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

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies)
    if (b && b->inWorld) world.removeRigidBody(b->bt.get());
  for (auto& c : colliders)
    if (c && c->obj && c->obj->getBroadphaseHandle()) world.removeCollisionObject(c->obj.get());
}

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
  for (auto& b : impl_->bodies)
    if (b) BodyChanged(b->rb);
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
  impl_->synced = false;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return (collisionMask_[a & 31] & (1 << (b & 31))) == 0;
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
  std::vector<Collider*> out;
  for (auto& c : impl_->colliders)
    if (c) out.push_back(c->c);
  return out;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size() - impl_->emptyBodySlots; }

void PhysicsWorld::FixedStep(float dt) {
  if (autoSimulation) Simulate(dt);
}


void PhysicsWorld::Simulate(float dt) {
  Impl& im = *impl_;
  if (im.stepping || dt <= 0) return;
  im.stepping = true;
  btDiscreteDynamicsWorld& w = im.world;
  Sync();
  const size_t bodies = im.bodies.size();
  for (size_t i = 0; i < bodies; ++i) {
    if (i + 2 * kAhead < bodies) PrefetchLines(im.bodies[i + 2 * kAhead].get(), 128);
    if (i + kAhead < bodies) {
      const BodyRec* ahead = im.bodies[i + kAhead].get();
      Prefetch(ahead->rb);
      PrefetchBody(ahead->bt.get());
    }
    BodyRec* b = im.bodies[i].get();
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
        b->force = b->impulse = b->torque = b->angImpulse = b->angAccel = b->angVelChange = {};
        b->hasPush = false;
        body->activate(true);
      }
      // A frozen axis holds however the velocity came: pushed, or set straight
      // on the body (a bullet fired at an enemy's centre, with its height frozen).
      v *= body->getLinearFactor();
      av *= body->getAngularFactor();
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
  for (size_t i = 0; i < bodies; ++i) {
    if (i + 2 * kAhead < bodies) PrefetchLines(im.bodies[i + 2 * kAhead].get(), 128);
    if (i + kAhead < bodies) {
      const BodyRec* ahead = im.bodies[i + kAhead].get();
      Prefetch(ahead->rb);
      Prefetch(ahead->t);
      __builtin_prefetch(&ahead->bt->getWorldTransform());
    }
    BodyRec* b = im.bodies[i].get();
    // A body of triggers alone is not simulated, yet a move still places it.
    if (!b->inWorld && !b->moved) continue;
    Rigidbody* rb = b->rb;
    if (rb->isKinematic() && !b->moved) continue;
    btRigidBody* body = b->bt.get();
    if (!rb->isKinematic() && !body->isActive()) continue;
    const btTransform& pose = body->getWorldTransform();
    Transform* t = b->t;
    t->SetPosition(Pv(pose.getOrigin()));
    if (!rb->freezeRotation() || b->moved) t->SetRotation(Pq(pose.getRotation()));
    b->writtenPos = t->position();
    b->writtenRot = t->rotation();
    // What the next sync would read back: it finds this body as it left it.
    b->seen = true;
    b->seenChanges = t->worldChangeCount();
    b->seenPos = b->writtenPos;
    b->seenRot = b->writtenRot;
  }
  im.stepping = false;

  // 5. Contacts.
  ProcessContacts();
}

}  // namespace platform
