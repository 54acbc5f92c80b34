// Queries: rays, sphere sweeps and overlaps, answered in a deterministic order
// (distance, then the order in which colliders joined the world).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/GameObject.h"

namespace platform {

using namespace physics_detail;

// --- queries ---------------------------------------------------------------------------

namespace {

// An explicit Collide wins over the world's setting, UseGlobal follows it, and other values leave
// triggers out even when the setting is on.
bool WantTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && global);
}

// The final test on a single collider, after Resolve, whose null result it turns down. Layer 3
// passes when the mask has bit 8 set.
bool Accept(const ColliderRec* r, int layerMask, bool triggers) {
  return r && (layerMask & (1 << r->layer)) != 0 && (triggers || !r->trigger) && r->ref;
}

// A coarse test on a whole Bullet object before any exact work. A body with solids on layers 0 and
// 2 has bits 5 and passes a mask of 4; Accept later drops the hits on its layer 0 solid.
bool ObjectMayMatch(const btCollisionObject* o, int layerMask, bool triggers) {
  const ObjInfo* i = InfoOf(o);
  if (!i) return false;
  if ((i->layerBits & static_cast<uint32_t>(layerMask)) == 0) return false;
  return triggers || !i->trigger;
}

// The fraction runs from 0 at the start of the ray or sweep to 1 at its end. The record is
// borrowed from the world, so a HitRec must not outlive its query.
struct HitRec {
  float fraction;
  Vector3 point, normal;
  ColliderRec* rec;
};

// Orders hits by fraction, then by join order, and keeps one per collider. With a length of 20, a
// fraction of 0.25 becomes a distance of 5.
void SortHits(std::vector<HitRec>& hits, float length, std::vector<RaycastHit>& out) {
  std::sort(hits.begin(), hits.end(), [](const HitRec& a, const HitRec& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.rec->id < b.rec->id;
  });
  out.clear();
  for (const HitRec& h : hits) {
    bool seen = false;
    // The hits are already sorted, so the first one seen for a collider is its nearest and later
    // ones can be dropped.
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

// Gathers every accepted hit instead of the closest. The closest fraction is handed back
// unchanged, so Bullet does not shorten the ray after a hit.
struct RayCollect : btCollisionWorld::RayResultCallback {
  int mask;
  bool triggers;
  btVector3 from, to;
  std::vector<HitRec> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex; a plain convex shape
    // comes without local info and gives -1.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = Resolve(InfoOf(r.m_collisionObject), index);
    // Hits at fraction 0, where the query begins in contact, are left out, so a ray does not
    // report a surface it starts on.
    if (!Accept(rec, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
    // Depending on the shape, Bullet gives the normal in world space or in the object's own space;
    // the latter still needs the object's rotation.
    btVector3 nrm = normalInWorld
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 pt = from.lerp(to, r.m_hitFraction);
    hits.push_back({r.m_hitFraction, Pv(pt), Pv(nrm).normalized(), rec});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep collecting
  }
};

// The counterpart of RayCollect for a swept shape, with the same filter, the same index rule and
// the same refusal to shorten the sweep.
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
    // The hit point is stored without a transform, since Bullet supplies it in world space despite
    // the member's name.
    hits.push_back({r.m_hitFraction, Pv(r.m_hitPointLocal), Pv(nrm).normalized(), rec});
    return m_closestHitFraction;
  }
};

// What the broadphase's walk along a ray or sweep meets, each with the fraction
// at which the swept box first reaches its box (0 when it starts inside).
struct GatherAlong : btBroadphaseRayCallback {
  btVector3 from, to, boxMin, boxMax;
  std::vector<Reached>* out = nullptr;
  GatherAlong(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi,
              std::vector<Reached>& o)
      : from(a), to(b), boxMin(lo), boxMax(hi), out(&o) {
    btVector3 d = b - a;
    btVector3 u = d.fuzzyZero() ? btVector3(0, 0, 0) : d.normalized();
    // Bullet's tree walk reads the inverse direction and its signs for its slab tests. An axis
    // without motion gets a huge number in place of a division by zero.
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] = u[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / u[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0;
    }
    // This is the ray's length: for d = (3, 0, 4), u is (0.6, 0, 0.8) and the product is 1.8 + 3.2
    // = 5.
    m_lambda_max = u.dot(d);
  }
  // Growing the object's box by the swept box lets a plain ray stand for the sweep. A box from 4
  // to 6 on x grown by 1 spans 3 to 7, so a ray from 0 to 10 enters at 0.3. If the box test
  // misses, the entry is 0, so the object is tested, not skipped.
  bool process(const btBroadphaseProxy* proxy) override {
    btScalar param = 1;
    btVector3 normal;
    float entry = btRayAabb(from, to, proxy->m_aabbMin - boxMax, proxy->m_aabbMax - boxMin, param,
                            normal)
                      ? static_cast<float>(param)
                      : 0.0f;
    out->push_back({entry, static_cast<btCollisionObject*>(proxy->m_clientObject)});
    return true;
  }
};

// The hit the sorted list of all hits would start with (least fraction, then
// the earliest collider; among equal ones the first met), found by testing
// the reached objects nearest box first and stopping once no box can hold a
// closer hit. Each object gets the same exact test as when all are collected.
template <class Callback, class ExactTest>
bool NearestAlong(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                  const btVector3& boxMin, const btVector3& boxMax, float length, Callback& cb,
                  std::vector<Reached>& reached, ExactTest exact, HitRec& best) {
  reached.clear();
  GatherAlong gather(from, to, boxMin, boxMax, reached);
  broadphase.rayTest(from, to, gather, boxMin, boxMax);
  // The stable sort keeps the broadphase's order among equal entries, which matters when the hits
  // that follow tie completely.
  std::stable_sort(reached.begin(), reached.end(),
                   [](const Reached& a, const Reached& b) { return a.entry < b.entry; });
  // An exact test may report contact a hair before the boxes meet.
  const float slack = 0.05f / length + 1e-5f;
  bool found = false;
  for (const Reached& r : reached) {
    // Entries are sorted, so once one box lies too far, the rest do as well. For a length of 10
    // the slack is about 0.00501: after a hit at 0.3 the loop ends at the first entry beyond about
    // 0.305.
    if (found && r.entry > best.fraction + slack) break;
    // The exact test is called directly on the object and skips Bullet's own filter step, so the
    // callback's filter has to be asked here.
    if (!cb.needsCollision(r.object->getBroadphaseHandle())) continue;
    // The callback appends, so its list is emptied to leave just this object's hits for the
    // comparison below.
    cb.hits.clear();
    exact(r.object);
    for (const HitRec& h : cb.hits)
      if (!found || h.fraction < best.fraction ||
          (h.fraction == best.fraction && h.rec->id < best.rec->id)) {
        best = h;
        found = true;
      }
  }
  return found;
}

// Must convert as SortHits does, or the nearest query and the first entry of the full list would
// disagree.
RaycastHit ToHit(const HitRec& h, float length) {
  RaycastHit r;
  r.point = h.point;
  r.normal = h.normal;
  r.distance = h.fraction * length;
  r.collider = h.rec->c;
  return r;
}

// Collects each collider touching the probe once. The probe's address is kept to recognise which
// side of a reported pair is the collider.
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
    // Bullet also reports points that are still slightly apart; beyond 0.0001 they do not count as
    // overlap.
    if (cp.getDistance() > 1e-4f) return 0;
    // The probe can arrive on either side of the pair, and the child index has to come from the
    // same side as the other object.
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

// Replaces the contents of out and returns the number of hits, at most one per collider, nearest
// first.
int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                             QueryTriggerInteraction q, std::vector<RaycastHit>& out) {
  out.clear();
  Vector3 dir = direction.normalized();
  // The cap keeps the end point finite when the caller passes infinity. A distance that is NaN
  // passes through min and is rejected by the negated comparison below.
  float length = std::min(maxDistance, 1e5f);
  if (dir.sqrMagnitude() == 0 || !(length > 0)) return 0;
  // Brings in colliders, shapes and transforms changed since the last step, so the query sees the
  // scene as game code left it.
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

// The reported distance is the travel of the sphere's centre, not the distance to the touching
// point: a sphere of radius 1 sent straight at a wall 5 away reports about 4.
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

// Finds the hit RaycastAll would list first without testing objects that lie beyond it. On a false
// return, hit is left as it was.
bool PhysicsWorld::RaycastNearest(Vector3 origin, Vector3 direction, float maxDistance,
                                  int layerMask, QueryTriggerInteraction q, RaycastHit& hit) {
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, 1e5f);
  if (dir.sqrMagnitude() == 0 || !(length > 0)) return false;
  Sync();
  RayCollect cb;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(q, queriesHitTriggers);
  cb.from = Bt(origin);
  cb.to = Bt(origin + dir * length);
  btTransform from(btQuaternion::getIdentity(), cb.from);
  btTransform to(btQuaternion::getIdentity(), cb.to);
  HitRec best{};
  // A ray has no width, so the boxes in the walk are grown by nothing.
  const btVector3 none(0, 0, 0);
  // The scratch list is shared with SphereCastNearest, so the two must not run at the same time on
  // one world.
  if (!NearestAlong(impl_->broadphase, cb.from, cb.to, none, none, length, cb, reachedScratch_,
                    [&](btCollisionObject* o) {
                      btCollisionWorld::rayTestSingle(from, to, o,
                                                      o->getCollisionShape(),
                                                      o->getWorldTransform(), cb);
                    },
                    best))
    return false;
  hit = ToHit(best, length);
  return true;
}

bool PhysicsWorld::SphereCastNearest(Vector3 origin, float radius, Vector3 direction,
                                     float maxDistance, int layerMask, QueryTriggerInteraction q,
                                     RaycastHit& hit) {
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, 1e5f);
  if (dir.sqrMagnitude() == 0 || !(length > 0) || !(radius > 0)) return false;
  Sync();
  SweepCollect cb;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(q, queriesHitTriggers);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * length));
  // The sphere's box, as the world's own sweep widens the walk by it.
  btVector3 boxMin, boxMax;
  // With zero velocities this is simply the sphere's box around the origin, for example -0.5 to
  // 0.5 on each axis for a radius of 0.5.
  sphere.calculateTemporalAabb(btTransform::getIdentity(), btVector3(0, 0, 0),
                               btVector3(0, 0, 0), 1.0f, boxMin, boxMax);
  HitRec best{};
  if (!NearestAlong(impl_->broadphase, from.getOrigin(), to.getOrigin(), boxMin, boxMax, length,
                    cb, reachedScratch_,
                    [&](btCollisionObject* o) {
                      btCollisionWorld::objectQuerySingle(&sphere, from, to, o,
                                                          o->getCollisionShape(),
                                                          o->getWorldTransform(), cb, 0);
                    },
                    best))
    return false;
  hit = ToHit(best, length);
  return true;
}

// The arguments change meaning with the shape. A sphere has its centre in a and its radius in
// size.x; a box has its centre in a, half extents in size and uses rotation; a capsule runs from a
// to b with radius size.x.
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
      // A flat or negative extent is raised to 0.0001, so Bullet gets a box with some thickness.
      Vector3 he = Vector3::Max(size, Vector3::one() * 1e-4f);
      auto box = std::make_unique<btBoxShape>(Bt(he));
      // The margin must stay smaller than the box: a smallest half extent of 0.01 gives 0.005,
      // while larger boxes stop at 0.01.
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
      // Bullet's capsule height is the distance between the centres of its two end spheres, so the
      // segment's length fits as it is. Its axis is y, hence the rotation from up.
      s = std::make_unique<btCapsuleShape>(size.x, len);
      // When a and b coincide there is no axis to divide by, and the unrotated capsule is as good
      // as a sphere.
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
  // Sort keys worked out once per collider: the squared distance from the query's centre to its
  // closest point, then to its own centre. Join order settles what is left, so equal scenes give
  // equal lists.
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
