// Bringing the world up to date with the components: colliders and bodies
// joining and leaving, shapes and layers changing, transforms moved by game
// code, and the pushes game code asks of a body.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/GameObject.h"

namespace platform {

using namespace physics_detail;

// --- registration ----------------------------------------------------------------

namespace {

Rigidbody* NearestBody(const Collider* c, const Rigidbody* except) {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb != except && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

// Moves a collider to another body's members (or to none), keeping each
// body's members in join order.
void SetBody(ColliderRec* r, BodyRec* b) {
  if (r->body == b) return;
  if (r->body) std::erase(r->body->members, r);
  r->body = b;
  if (!b) return;
  auto at = std::upper_bound(b->members.begin(), b->members.end(), r,
                             [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
  b->members.insert(at, r);
}

// Takes a collider out of the body lists that may still name it.
void Unlist(ColliderRec* r) {
  for (BodyRec* b : {r->listedIn, r->body}) {
    if (!b) continue;
    std::erase(b->solids, r);
    std::erase(b->triggers, r);
  }
  r->listedIn = nullptr;
}

// A record as new, keeping the room of its lists (and a body's Bullet
// storage) for the next one that joins.
void Renew(ColliderRec* r) {
  std::unique_ptr<btCollisionShape> shape = std::move(r->shape);
  const Collider::Shape kind = r->shapeKind;
  const Vector3 size = r->shapeSize;
  r->~ColliderRec();
  ::new (r) ColliderRec();
  r->shape = std::move(shape);
  r->shapeKind = kind;
  r->shapeSize = size;
}

void Renew(BodyRec* b) {
  std::unique_ptr<btRigidBody> body = std::move(b->bt);
  b->RetireCompound();
  std::unique_ptr<btCompoundShape> compound = std::move(b->spareCompound);
  std::vector<ColliderRec*> solids = std::move(b->solids), triggers = std::move(b->triggers),
                            members = std::move(b->members);
  b->~BodyRec();
  ::new (b) BodyRec();
  solids.clear(), triggers.clear(), members.clear();
  b->bt = std::move(body);
  b->spareCompound = std::move(compound);
  b->solids = std::move(solids), b->triggers = std::move(triggers), b->members = std::move(members);
}

}  // namespace

void PhysicsWorld::Impl::CloseGaps() {
  if (emptyColliderSlots > 0) {
    std::erase_if(colliders, [](const std::unique_ptr<ColliderRec>& p) { return !p; });
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    emptyColliderSlots = 0;
  }
  if (emptyBodySlots > 0) {
    std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& p) { return !p; });
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
    emptyBodySlots = 0;
  }
}

PhysicsWorld::Impl::Watch& PhysicsWorld::Impl::WatchOf(const Transform* t) {
  if (const uint32_t* at = watchIndex.Find(t)) return watches[*at];
  uint32_t slot;
  if (!freeWatches.empty()) {
    slot = freeWatches.back();
    freeWatches.pop_back();
  } else {
    slot = static_cast<uint32_t>(watches.size());
    watches.emplace_back();
  }
  watchIndex.Set(t, slot);
  return watches[slot];
}

void PhysicsWorld::Impl::Unwatch(const Transform* t) {
  const uint32_t* at = watchIndex.Find(t);
  if (!at) return;
  const uint32_t slot = *at;
  if (watches[slot].colliders || watches[slot].bodies) return;
  watchIndex.Erase(t);
  freeWatches.push_back(slot);
}

void PhysicsWorld::Impl::GatherMoved(uint64_t from, uint64_t to) {
  movedColliders.clear();
  movedBodies.clear();
  for (uint64_t v = from; v < to; ++v) {
    const uint32_t* at = watchIndex.Find(PhysicsPoses::At(v));
    if (!at) continue;  // not read by this world, or gone
    const Watch& w = watches[*at];
    for (ColliderRec* r = w.colliders; r; r = r->nextOnTransform)
      if (!r->queued) r->queued = true, movedColliders.push_back(r);
    for (BodyRec* b = w.bodies; b; b = b->nextOnTransform)
      if (!b->queued) b->queued = true, movedBodies.push_back(b);
  }
  // The same order a pass over every record would visit them in.
  std::sort(movedColliders.begin(), movedColliders.end(),
            [](const ColliderRec* a, const ColliderRec* b) { return a->slot < b->slot; });
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->rec_.v) return;
  Impl& im = *impl_;
  im.synced = im.posesOnly = false;
  c->transform()->WatchForPhysics();
  std::unique_ptr<ColliderRec> rec;
  if (!im.spareColliders.empty()) {
    rec = std::move(im.spareColliders.back());
    im.spareColliders.pop_back();
  } else {
    rec = std::make_unique<ColliderRec>();
  }
  rec->c = c;
  rec->t = c->transform();
  rec->ref.Reset(c);
  rec->id = im.nextId++;
  rec->layer = c->gameObject()->layer();
  rec->slot = im.colliders.size();
  ColliderRec* r = rec.get();
  Impl::Watch& watch = im.WatchOf(r->t);
  r->nextOnTransform = watch.colliders;
  watch.colliders = r;
  c->rec_.v = r;
  im.colliders.push_back(std::move(rec));
  Rigidbody* rb = NearestBody(c, nullptr);
  if (rb && rb->rec_.v) {
    SetBody(r, rb->rec_.v);
    r->body->structureDirty = true;
  }
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  ColliderRec* r = c->rec_.v;
  if (!r) return;
  Impl& im = *impl_;
  im.synced = im.posesOnly = false;
  RemoveOwnObject(im.world, r);
  if (r->body) r->body->structureDirty = true;
  Unlist(r);
  if (r->body && r->body->compound) {
    // The compound still points at this collider's shape; rebuild it now.
    BodyRec* b = r->body;
    if (b->inWorld) im.world.removeRigidBody(b->bt.get());
    b->inWorld = false;
    b->RetireCompound();
    b->bt->setCollisionShape(&b->empty);
  } else if (r->body && !r->body->compound && r->body->bt &&
             r->body->bt->getCollisionShape() == r->shape.get()) {
    BodyRec* b = r->body;
    if (b->inWorld) im.world.removeRigidBody(b->bt.get());
    b->inWorld = false;
    b->bt->setCollisionShape(&b->empty);
  }
  SetBody(r, nullptr);
  if (const uint32_t* at = im.watchIndex.Find(r->t)) {
    ColliderRec** link = &im.watches[*at].colliders;
    while (*link && *link != r) link = &(*link)->nextOnTransform;
    if (*link) *link = r->nextOnTransform;
    im.Unwatch(r->t);
  }
  c->rec_.v = nullptr;
  std::unique_ptr<ColliderRec> rec = std::move(im.colliders[r->slot]);
  ++im.emptyColliderSlots;
  Renew(rec.get());
  im.spareColliders.push_back(std::move(rec));
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (ColliderRec* r = c->rec_.v) {
    impl_->synced = impl_->posesOnly = false;
    r->shapeDirty = true;
    if (r->body) r->body->structureDirty = true;
  }
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->rec_.v) return;
  Impl& im = *impl_;
  im.synced = im.posesOnly = false;
  rb->transform()->WatchForPhysics();
  std::unique_ptr<BodyRec> rec;
  if (!im.spareBodies.empty()) {
    rec = std::move(im.spareBodies.back());
    im.spareBodies.pop_back();
  } else {
    rec = std::make_unique<BodyRec>();
  }
  BodyRec* b = rec.get();
  b->rb = rb;
  b->t = rb->transform();
  b->ref.Reset(rb);
  b->info.body = b;
  b->info.isBodyObject = true;
  btRigidBody::btRigidBodyConstructionInfo ci(rb->mass(), nullptr, &b->empty);
  if (b->bt) {
    // The storage of a body that left, made new in place.
    btRigidBody* storage = b->bt.get();
    storage->~btRigidBody();
    ::new (storage) btRigidBody(ci);
  } else {
    b->bt = std::make_unique<btRigidBody>(ci);
  }
  b->bt->setUserPointer(&b->info);
  Impl::Watch& watch = im.WatchOf(b->t);
  b->nextOnTransform = watch.bodies;
  watch.bodies = b;
  rb->rec_.v = b;
  b->slot = im.bodies.size();
  im.bodies.push_back(std::move(rec));
  // Colliders below this body that have no nearer body move with it now.
  im.childScratch.clear();
  rb->gameObject()->GetComponentsInChildren(im.childScratch);
  for (Collider* c : im.childScratch) {
    ColliderRec* r = c->rec_.v;
    if (!r || NearestBody(c, nullptr) != rb) continue;
    if (r->body) r->body->structureDirty = true;
    RemoveOwnObject(im.world, r);
    if (r->body && r->body->compound) {
      BodyRec* old = r->body;
      if (old->inWorld) im.world.removeRigidBody(old->bt.get());
      old->inWorld = false;
      old->RetireCompound();
      old->bt->setCollisionShape(&old->empty);
    }
    SetBody(r, b);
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
  Impl& im = *impl_;
  im.synced = im.posesOnly = false;
  if (b->inWorld) im.world.removeRigidBody(b->bt.get());
  b->inWorld = false;
  b->RetireCompound();
  b->bt->setCollisionShape(&b->empty);
  if (const uint32_t* at = im.watchIndex.Find(b->t)) {
    BodyRec** link = &im.watches[*at].bodies;
    while (*link && *link != b) link = &(*link)->nextOnTransform;
    if (*link) *link = b->nextOnTransform;
    im.Unwatch(b->t);
  }
  rb->rec_.v = nullptr;
  for (std::vector<ColliderRec*>* list : {&b->solids, &b->triggers})
    for (ColliderRec* r : *list)
      if (r->listedIn == b) r->listedIn = nullptr;
  // The members leave for the nearest other body; each call shortens the list.
  while (!b->members.empty()) {
    ColliderRec* r = b->members.front();
    Rigidbody* other = NearestBody(r->c, rb);
    SetBody(r, other && other->rec_.v ? other->rec_.v : nullptr);
    if (r->body) r->body->structureDirty = true;
    r->shapeDirty = true;
  }
  std::unique_ptr<BodyRec> rec = std::move(im.bodies[b->slot]);
  ++im.emptyBodySlots;
  Renew(rec.get());
  im.spareBodies.push_back(std::move(rec));
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
  if (BodyRec* b = rb->rec_.v) {
    b->structureDirty = true;
    impl_->synced = impl_->posesOnly = false;
  }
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
  impl_->synced = impl_->posesOnly = false;  // the sync compares the transform with the pose written here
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

void PhysicsWorld::AddForce(Rigidbody* rb, Vector3 f, ForceMode mode, bool atPoint, Vector3 point) {
  BodyRec* b = rb->rec_.v;
  if (!b || rb->isKinematic()) return;
  float m = rb->mass();
  Vector3 asForce, asImpulse;
  switch (mode) {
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

void PhysicsWorld::AddTorque(Rigidbody* rb, Vector3 t, ForceMode mode) {
  BodyRec* b = rb->rec_.v;
  if (!b || rb->isKinematic()) return;
  switch (mode) {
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

// --- syncing ------------------------------------------------------------------------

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
  for (std::vector<ColliderRec*>* list : {&b->solids, &b->triggers}) {
    for (ColliderRec* r : *list)
      if (r->listedIn == b) r->listedIn = nullptr;
    list->clear();
  }
  for (ColliderRec* r : b->members) {
    (r->trigger ? b->triggers : b->solids).push_back(r);
    r->listedIn = b;
  }
  Rigidbody* rb = b->rb;
  Transform* bt = rb->transform();
  Vector3 bp = bt->position();
  Quaternion br = bt->rotation();
  Quaternion inv = Quaternion::Inverse(br);
  b->RetireCompound();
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
    if (b->spareCompound)
      b->compound = std::move(b->spareCompound);
    else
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
  b->info.motion = b->motion();
  b->info.detects = rb->detectCollisions();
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

bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Most colliders and bodies stand still between steps; their poses are read
// again only after their transform (or a collider's centre) changed.
void ReadPose(ColliderRec* r) {
  const Collider* c = r->c;
  const uint32_t changes = c->transform()->worldChangeCount();
  const Vector3 center = c->center();
  if (r->seen && changes == r->seenChanges && SameBits(center, r->seenCenter)) return;
  r->seenScale = c->transform()->lossyScale();
  r->seenPos = c->worldCenter();
  r->seenRot = c->worldRotation();
  r->seen = true;
  r->seenChanges = changes;
  r->readChanges = changes;
  r->seenCenter = center;
}

// A collider that is part of a body's shape uses only its scale; its pose
// stays unread (and its count unmoved) until it has an object of its own.
void ReadScale(ColliderRec* r) {
  const uint32_t changes = r->t->worldChangeCount();
  if (changes == r->readChanges && r->seen) return;
  r->seenScale = r->t->lossyScale();
  r->readChanges = changes;
}

void ReadPose(BodyRec* b) {
  const Transform* t = b->t;
  const uint32_t changes = t->worldChangeCount();
  if (b->seen && changes == b->seenChanges) return;
  b->seenPos = t->position();
  b->seenRot = t->rotation();
  b->seen = true;
  b->seenChanges = changes;
}

}  // namespace

void PhysicsWorld::Sync() {
  Impl& im = *impl_;
  btDiscreteDynamicsWorld& w = im.world;
  // Nothing it reads changed since a pass that left nothing to do: this pass
  // would change nothing either. A step changes Bullet's state, so the sync
  // after it is a full one again.
  const uint64_t inputs = PhysicsInputs::version();
  const uint64_t poses = PhysicsPoses::version();
  if (reuseSync && im.synced && inputs == im.syncedInputs) {
    if (im.stepping) im.synced = false;
    return;
  }
  im.CloseGaps();
  // Whether the pass leaves every comparison it makes equal (a NaN never is).
  bool settled = true;

  // 1. Colliders: layer, shape and pose changes.
  bool refilterAll = im.matrixDirty;
  im.matrixDirty = false;
  // Since a pass that left everything equal, nothing but transforms moved (a
  // step only moves bodies' transforms): a collider whose transform has kept
  // the change count it was read at would compare equal throughout.
  const bool onlyMoved = reuseSync && im.posesOnly && !refilterAll &&
                         inputs - im.posesOnlyInputs == poses - im.posesOnlyPoses;
  const size_t colliders = im.colliders.size();
  const size_t bodies = im.bodies.size();
  // Every watched transform was clean after that pass, so each one that moved
  // since is in PhysicsPoses' log: while the log reaches back that far and
  // names fewer transforms than a pass over every record would visit, only
  // their records are visited. The others would compare equal throughout.
  const uint64_t logged = poses - im.posesOnlyPoses;
  const bool fromLog =
      onlyMoved && logged <= PhysicsPoses::kLog && 2 * logged <= colliders + bodies;

  auto syncCollider = [&](ColliderRec* r) {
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
    const bool ownObject = !r->body || r->trigger;
    if (ownObject || !r->seen)
      ReadPose(r);
    else
      ReadScale(r);
    Vector3 scale = r->seenScale;
    if (!Same(scale, r->scale)) r->shapeDirty = true;
    settled = settled && Same(scale, scale);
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
        r->body->RetireCompound();
        r->body->bt->setCollisionShape(&r->body->empty);
      }
      const Collider::Shape kind = c->shape();
      const Vector3 size = c->WorldShapeSize();
      if (!r->shape || kind != r->shapeKind || !SameBits(size, r->shapeSize)) {
        r->shape.reset(c->CreateShape());
        r->shapeKind = kind;
        r->shapeSize = size;
      }
      if (r->body) r->body->structureDirty = true;
      r->shapeDirty = false;
      readd = true;
    }
    if (!ownObject) {
      RemoveOwnObject(w, r);
      return;
    }
    Vector3 pos = r->seenPos;
    Quaternion rot = r->seenRot;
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
    r->info.motion = r->body ? r->body->motion() : Static;
    r->info.detects = !r->body || r->body->rb->detectCollisions();
    settled = settled && Same(pos, pos) && Same(rot, rot);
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
  };

  // 2. Bodies: structure, transforms moved by game code, pushes and drag.
  auto syncBody = [&](BodyRec* b) {
    Rigidbody* rb = b->rb;
    if (b->structureDirty || refilterAll) RebuildBody(im, b, gravity_, collisionMask_);
    btRigidBody* body = b->bt.get();
    Transform* t = b->t;
    ReadPose(b);
    Vector3 tp = b->seenPos;
    Quaternion tr = b->seenRot;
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
    settled = settled && Same(tp, b->writtenPos) && Same(tr, b->writtenRot);
  };

  // Triggers riding on bodies follow them.
  auto placeRider = [&](ColliderRec* r) {
    if (!r->body || !r->obj) return;
    ReadPose(r);
    const btBroadphaseProxy* proxy = r->obj->getBroadphaseHandle();
    if (proxy && proxy->m_uniqueId == r->placedProxy && SameBits(r->seenPos, r->placedPos) &&
        SameBits(r->seenRot, r->placedRot))
      return;
    r->obj->setWorldTransform(btTransform(Bt(r->seenRot), Bt(r->seenPos)));
    w.updateSingleAabb(r->obj.get());
    r->placedProxy = proxy ? proxy->m_uniqueId : -1;
    r->placedPos = r->seenPos;
    r->placedRot = r->seenRot;
  };

  if (fromLog) {
    im.GatherMoved(im.posesOnlyPoses, poses);
    for (ColliderRec* r : im.movedColliders)
      if (r->t->worldChangeCount() != r->readChanges) syncCollider(r);
    // A body is also visited when a member's new scale changed its shape.
    for (ColliderRec* r : im.movedColliders)
      if (r->body && r->body->structureDirty && !r->body->queued)
        r->body->queued = true, im.movedBodies.push_back(r->body);
    std::sort(im.movedBodies.begin(), im.movedBodies.end(),
              [](const BodyRec* a, const BodyRec* b) { return a->slot < b->slot; });
    for (BodyRec* b : im.movedBodies) syncBody(b);
    for (ColliderRec* r : im.movedColliders) placeRider(r);
    for (ColliderRec* r : im.movedColliders) r->queued = false;
    for (BodyRec* b : im.movedBodies) b->queued = false;
  } else {
    for (size_t i = 0; i < colliders; ++i) {
      if (i + 2 * kAhead < colliders) Prefetch(im.colliders[i + 2 * kAhead].get());
      if (i + kAhead < colliders) {
        const ColliderRec* ahead = im.colliders[i + kAhead].get();
        Prefetch(ahead->t);
        if (!onlyMoved) Prefetch(ahead->c);
      }
      ColliderRec* r = im.colliders[i].get();
      if (onlyMoved && r->t->worldChangeCount() == r->readChanges) continue;
      syncCollider(r);
    }
    for (size_t i = 0; i < bodies; ++i) {
      if (i + 2 * kAhead < bodies) PrefetchLines(im.bodies[i + 2 * kAhead].get(), 128);
      if (i + kAhead < bodies) Prefetch(im.bodies[i + kAhead]->t);
      syncBody(im.bodies[i].get());
    }
    for (size_t i = 0; i < colliders; ++i) {
      if (i + kAhead < colliders) PrefetchLines(im.colliders[i + kAhead].get(), 64);
      placeRider(im.colliders[i].get());
    }
  }
  im.synced = settled && !im.stepping;
  im.syncedInputs = inputs;
  im.posesOnly = settled;
  im.posesOnlyInputs = inputs;
  im.posesOnlyPoses = poses;
}

}  // namespace platform
