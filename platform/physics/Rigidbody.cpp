#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

Vector3 Rigidbody::velocity() const { return rec_.v ? world_.v->BodyVelocity(this) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  velocity_ = v;
  if (rec_.v) world_.v->ApplyVelocity(this);
}

Vector3 Rigidbody::angularVelocity() const {
  return rec_.v ? world_.v->BodyAngularVelocity(this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  if (rec_.v) world_.v->ApplyVelocity(this);
}

Vector3 Rigidbody::position() const {
  return rec_.v ? world_.v->BodyPosition(this) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
  return rec_.v ? world_.v->BodyRotation(this) : transform()->rotation();
}

void Rigidbody::SetPosition(Vector3 p) {
  transform()->SetPosition(p);
  if (rec_.v) world_.v->ApplyPose(this, transform()->position(), transform()->rotation());
}

void Rigidbody::SetRotation(Quaternion r) {
  transform()->SetRotation(r);
  if (rec_.v) world_.v->ApplyPose(this, transform()->position(), transform()->rotation());
}

void Rigidbody::MovePosition(Vector3 p) {
  if (rec_.v)
    world_.v->MoveTo(this, &p, nullptr);
  else
    transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion r) {
  if (rec_.v)
    world_.v->MoveTo(this, nullptr, &r);
  else
    transform()->SetRotation(r);
}

void Rigidbody::SetMass(float m) {
  mass_ = std::max(m, 1e-7f);
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::SetDetectCollisions(bool d) {
  if (detectCollisions_ == d) return;
  detectCollisions_ = d;
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (collisionDetectionMode_ == mode) return;
  collisionDetectionMode_ = mode;
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::SetConstraints(int c) {
  constraints_ = c & FreezeAll;
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::SetFreezeRotation(bool f) {
  SetConstraints(f ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}

void Rigidbody::SetSleepThreshold(float t) {
  sleepThreshold_ = std::max(0.0f, t);
  if (rec_.v) world_.v->BodyChanged(this);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (rec_.v) world_.v->AddForce(this, force, mode, false, {});
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (rec_.v) world_.v->AddTorque(this, torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (rec_.v) world_.v->AddForce(this, force, mode, true, position);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
  if (!rec_.v) return;
  Vector3 com = position();
  // Distance is measured to the nearest point of the body's colliders.
  Vector3 nearest = com;
  float best = -1;
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
    if (c->isTrigger() || c->attachedRigidbody() != this) continue;
    Vector3 p = c->ClosestPoint(explosionPosition);
    float d = (p - explosionPosition).sqrMagnitude();
    if (best < 0 || d < best) best = d, nearest = p;
  }
  float distance = Vector3::Distance(nearest, explosionPosition);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  float scale = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  Vector3 centre = explosionPosition - Vector3::up() * upwardsModifier;
  Vector3 dir = (com - centre).normalized();
  if (dir.sqrMagnitude() == 0) dir = Vector3::up();
  AddForceAtPosition(dir * (explosionForce * scale), nearest, mode);
}

bool Rigidbody::IsSleeping() const { return rec_.v && world_.v->IsSleeping(this); }

void Rigidbody::Sleep() {
  if (rec_.v) world_.v->Sleep(this);
}

void Rigidbody::WakeUp() {
  if (rec_.v) world_.v->Activate(this);
}

void Rigidbody::OnEnable() {
  Scene* s = gameObject()->scene();
  Engine* e = s ? s->engine() : nullptr;
  if (!e) return;
  world_.v = e->GetSystem<PhysicsWorld>();
  if (world_.v) world_.v->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_.v) {
    if (rec_.v) {
      velocity_ = world_.v->BodyVelocity(this);
      angularVelocity_ = world_.v->BodyAngularVelocity(this);
    }
    world_.v->RemoveBody(this);
  }
  world_.v = nullptr;
}

void Rigidbody::OnDestroy() { OnDisable(); }

}  // namespace platform
