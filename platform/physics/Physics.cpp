#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace platform {

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  if (Rigidbody* rb = rigidbody()) return rb->transform();
  return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

GameObject* Collision::gameObject() const {
  if (otherBody_) return otherBody_->gameObject();
  return other_ ? other_->gameObject() : nullptr;
}
Transform* Collision::transform() const {
  GameObject* go = gameObject();
  return go ? &go->transform() : nullptr;
}

namespace {
PhysicsWorld* W() { return PhysicsWorld::Current(); }

template <class T>
int CopyOut(const std::vector<T>& all, std::span<T> results) {
  size_t n = std::min(all.size(), results.size());
  std::copy_n(all.begin(), n, results.begin());
  return static_cast<int>(n);
}
}  // namespace

Vector3 Physics::gravity() { return W() ? W()->gravity() : Vector3(0, -9.81f, 0); }
void Physics::SetGravity(Vector3 g) {
  if (auto* w = W()) w->SetGravity(g);
}
bool Physics::autoSimulation() { return W() ? W()->autoSimulation : true; }
void Physics::SetAutoSimulation(bool on) {
  if (auto* w = W()) w->autoSimulation = on;
}
void Physics::Simulate(float step) {
  if (auto* w = W()) w->Simulate(step);
}
bool Physics::queriesHitTriggers() { return W() ? W()->queriesHitTriggers : true; }
void Physics::SetQueriesHitTriggers(bool on) {
  if (auto* w = W()) w->queriesHitTriggers = on;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (auto* w = W()) w->IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return W() ? W()->GetIgnoreLayerCollision(a, b) : false;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return false;
  return w->RaycastNearest(origin, direction, maxDistance, layerMask, q, hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (auto* w = W()) w->RaycastAll(origin, direction, maxDistance, layerMask, q, out);
  return out;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return 0;
  auto& hits = w->hitScratch();
  w->RaycastAll(origin, direction, maxDistance, layerMask, q, hits);
  return CopyOut(hits, results);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
  Vector3 d = end - start;
  return Raycast(start, d, hit, d.magnitude(), layerMask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return false;
  return w->SphereCastNearest(origin, radius, direction, maxDistance, layerMask, q, hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (auto* w = W()) w->SphereCastAll(origin, radius, direction, maxDistance, layerMask, q, out);
  return out;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return 0;
  auto& hits = w->hitScratch();
  w->SphereCastAll(origin, radius, direction, maxDistance, layerMask, q, hits);
  return CopyOut(hits, results);
}

using OS = PhysicsWorld::OverlapShape;

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (auto* w = W()) w->Overlap(OS::Sphere, center, {}, {radius, 0, 0}, {}, layerMask, q, out);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return 0;
  auto& all = w->colliderScratch();
  w->Overlap(OS::Sphere, center, {}, {radius, 0, 0}, {}, layerMask, q, all);
  return CopyOut(all, results);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return false;
  return w->Overlap(OS::Sphere, center, {}, {radius, 0, 0}, {}, layerMask, q,
                    w->colliderScratch()) > 0;
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (auto* w = W()) w->Overlap(OS::Box, center, {}, halfExtents, orientation, layerMask, q, out);
  return out;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return 0;
  auto& all = w->colliderScratch();
  w->Overlap(OS::Box, center, {}, halfExtents, orientation, layerMask, q, all);
  return CopyOut(all, results);
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 p0, Vector3 p1, float radius, int layerMask,
                                               QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (auto* w = W()) w->Overlap(OS::Capsule, p0, p1, {radius, 0, 0}, {}, layerMask, q, out);
  return out;
}

int Physics::OverlapCapsuleNonAlloc(Vector3 p0, Vector3 p1, float radius,
                                    std::span<Collider*> results, int layerMask,
                                    QueryTriggerInteraction q) {
  auto* w = W();
  if (!w) return 0;
  auto& all = w->colliderScratch();
  w->Overlap(OS::Capsule, p0, p1, {radius, 0, 0}, {}, layerMask, q, all);
  return CopyOut(all, results);
}

}  // namespace platform
