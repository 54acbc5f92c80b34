// Contacts: after each step the touching points are read from Bullet into the
// contact tracker, and the events it answers are delivered to the components.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Guarded.h"

namespace platform {

using namespace physics_detail;

// --- contacts ------------------------------------------------------------------------

namespace {
// A solid pair counts as touching up to this gap, while a trigger pair needs real overlap: at a
// separation of 0.005 two solids are in contact, but a trigger and a solid are not.
constexpr float kContactOffset = 0.01f;
}  // namespace

// Feeds the tracker one sample per accepted manifold point, then delivers each event EndStep
// returns twice, once from each side.
void PhysicsWorld::ProcessContacts() {
  Impl& im = *impl_;
  ContactTracker& tracker = im.contacts;
  tracker.BeginStep();
  const int n = im.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    // Bullet keeps a manifold while two objects are merely near each other, so an empty one is no
    // contact.
    if (np == 0) continue;
    ObjInfo* i0 = InfoOf(m->getBody0());
    ObjInfo* i1 = InfoOf(m->getBody1());
    if (!i0 || !i1) continue;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // One body object can stand for several colliders, so the collider is looked up per point
      // from the child index, not once per manifold.
      ColliderRec* c0 = Resolve(i0, p.m_index0);
      ColliderRec* c1 = Resolve(i1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      // A body's filter bits are the union of its solids' layers, so the exact pair of layers is
      // tested again for each point.
      if ((collisionMask_[c0->layer] & (1 << c1->layer)) == 0) continue;
      ContactSample sample;
      sample.idA = c0->id;
      sample.idB = c1->id;
      sample.a = c0->ref;
      sample.b = c1->ref;
      sample.trigger = trigger;
      sample.point = (Pv(p.getPositionWorldOnA()) + Pv(p.getPositionWorldOnB())) * 0.5f;
      sample.normalOnA = Pv(p.m_normalWorldOnB);  // from body1 towards body0
      sample.separation = p.getDistance();
      tracker.Add(std::move(sample));
    }
  }
  // Delivered from a copy: a callback may step the world (and the tracker) again.
  if (im.deliveries.size() <= im.deliveryDepth) im.deliveries.push_back(std::make_unique<Impl::Delivery>());
  // Each nesting level has its own buffers, held by pointer, so this reference stays valid when a
  // nested call makes the vector grow.
  Impl::Delivery& copy = *im.deliveries[im.deliveryDepth];
  copy.events = tracker.EndStep();
  copy.samples = tracker.points();
  const std::vector<ContactEvent>& events = copy.events;
  const std::vector<ContactSamplePoint>& samples = copy.samples;
  std::vector<ContactPoint>& points = copy.points;
  // The depth rises before the first callback and falls on leaving the scope, so a nested call
  // takes the next buffers instead of overwriting these.
  struct Nest {
    size_t& depth;
    ~Nest() { --depth; }
  } nest{++im.deliveryDepth};
  for (const ContactEvent& e : events) {
    Collider* ca = e.a.get();
    Collider* cb = e.b.get();
    if (!ca || !cb) continue;
    // Ids are compared as well as records, because a collider that left and joined again has a new
    // id and must not receive events of its earlier stay.
    ColliderRec* ra = ca->rec_.v;
    ColliderRec* rb = cb->rec_.v;
    // A collider that left the world since ends its contacts silently.
    if (!ra || !rb || ra->id != e.idA || rb->id != e.idB) continue;
    const std::vector<ContactPoint>* pts = nullptr;
    if (!e.trigger && e.phase != ContactPhase::Exit) {
      // Rebuilt per event from its range of samples: firstPoint 4 with pointCount 2 takes samples
      // 4 and 5.
      points.clear();
      for (size_t k = e.firstPoint; k < e.firstPoint + e.pointCount; ++k)
        points.push_back({samples[k].point, samples[k].normalOnA, samples[k].separation, ca, cb});
      pts = &points;
    }
    // Callbacks may remove either side from the world; hold on by handle only.
    Ref<Rigidbody> bodyA(ra->body ? ra->body->rb : nullptr);
    Ref<Rigidbody> bodyB(rb->body ? rb->body->rb : nullptr);
    Deliver(e.phase, e.trigger, e.a, bodyA, e.b, bodyB, pts, false);
    // The second side gets the same points with the normals negated, so each side sees them point
    // towards itself.
    Deliver(e.phase, e.trigger, e.b, bodyB, e.a, bodyA, pts, true);
  }
}

void PhysicsWorld::Deliver(ContactPhase phase, bool trigger, const Ref<Collider>& selfRef, const Ref<Rigidbody>& selfBody,
                           const Ref<Collider>& otherRef, const Ref<Rigidbody>& otherBody,
                           const std::vector<ContactPoint>* contacts, bool flip) {
  Impl& im = *impl_;
  Collider* me = selfRef.get();
  Collider* them = otherRef.get();
  if (!me || !them) return;
  GameObject* go = me->gameObject();
  Rigidbody* myBody = selfBody.get();
  Rigidbody* theirBody = otherBody.get();

  // The receivers list works as a stack shared by nested deliveries. Each call appends its block,
  // walks just that block, and cuts back to start, leaving the outer calls' entries in place.
  const size_t start = im.receivers.size();
  for (auto& c : go->components()) im.receivers.emplace_back(c.get());
  // A collider on a child object also reports to the object holding its body; the test stops
  // components being called twice when both are one object.
  if (myBody && myBody->gameObject() != go)
    for (auto& c : myBody->gameObject()->components()) im.receivers.emplace_back(c.get());
  const size_t end = im.receivers.size();

  Collision* col = nullptr;
  if (!trigger) {
    // One pooled Collision per nesting level, so a delivery started inside a handler does not
    // overwrite the object that handler is still reading.
    if (static_cast<int>(im.collisionPool.size()) <= im.deliverDepth)
      im.collisionPool.push_back(std::make_unique<Collision>());
    col = im.collisionPool[static_cast<size_t>(im.deliverDepth)].get();
    col->other_ = them;
    col->otherBody_ = theirBody;
    Vector3 va = myBody ? myBody->velocity() : Vector3{};
    Vector3 vb = theirBody ? theirBody->velocity() : Vector3{};
    // Velocity of the other side as seen from this one: 3 here and -1 there along x gives -4.
    col->relativeVelocity_ = vb - va;
    col->contacts_.clear();
    if (contacts)
      for (const ContactPoint& cp : *contacts)
        col->contacts_.push_back(flip ? ContactPoint{cp.point, -cp.normal, cp.separation, me, them}
                                      : cp);
  }
  ++im.deliverDepth;
  for (size_t i = start; i < end; ++i) {
    // Read by index on each turn, since a nested delivery may grow the list and move its storage.
    Component* c = im.receivers[i].get();
    if (!c || c->isDestroying()) continue;
    // An earlier handler may have destroyed the other collider, which both the trigger and the
    // collision arguments refer to.
    if (!otherRef) break;
    switch (phase) {
      case ContactPhase::Enter:
        if (trigger)
          detail::Guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*them); });
        else
          detail::Guarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*col); });
        break;
      case ContactPhase::Stay:
        if (trigger)
          detail::Guarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(*them); });
        else
          detail::Guarded(c, "OnCollisionStay", [&] { c->OnCollisionStay(*col); });
        break;
      case ContactPhase::Exit:
        if (trigger)
          detail::Guarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*them); });
        else
          detail::Guarded(c, "OnCollisionExit", [&] { c->OnCollisionExit(*col); });
        break;
    }
  }
  --im.deliverDepth;
  im.receivers.resize(start);
}

}  // namespace platform
