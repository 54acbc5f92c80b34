#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Pv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComp(Vector3 v) { return std::max(v.x, std::max(v.y, v.z)); }
}  // namespace

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b,
                              PhysicMaterialCombine mb) {
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    default:
      return (a + b) * 0.5f;
  }
}

// --- Collider -----------------------------------------------------------------

void Collider::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void Collider::SetSharedMaterial(PhysicMaterialRef m) {
  material_ = std::move(m);
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (rec_.v && world_.v) world_.v->ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!gameObject()) return nullptr;
  for (const Transform* t = transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) continue;
    if (Rigidbody* rb = go->GetComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

Vector3 Collider::worldCenter() const { return transform()->TransformPoint(center_); }
Quaternion Collider::worldRotation() const { return transform()->rotation(); }

Bounds Collider::bounds() const {
  Vector3 c = worldCenter();
  switch (shape()) {
    case Shape::Sphere: {
      float r = WorldShapeSize().x;
      return Bounds(c, Vector3::one() * (2 * r));
    }
    case Shape::Capsule: {
      Vector3 a, b;
      static_cast<const CapsuleCollider*>(this)->WorldSegment(a, b);
      float r = WorldShapeSize().x;
      Vector3 rr = Vector3::one() * r;
      return Bounds::FromMinMax(Vector3::Min(a, b) - rr, Vector3::Max(a, b) + rr);
    }
    case Shape::Box:
    default: {
      Vector3 he = WorldShapeSize();
      Quaternion q = worldRotation();
      Vector3 ax = Abs(q * Vector3(he.x, 0, 0)), ay = Abs(q * Vector3(0, he.y, 0)),
              az = Abs(q * Vector3(0, 0, he.z));
      return Bounds(c, (ax + ay + az) * 2.0f);
    }
  }
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
  switch (shape()) {
    case Shape::Sphere: {
      Vector3 c = worldCenter();
      float r = WorldShapeSize().x;
      Vector3 d = p - c;
      float m = d.magnitude();
      return m <= r ? p : c + d * (r / m);
    }
    case Shape::Capsule: {
      Vector3 a, b;
      static_cast<const CapsuleCollider*>(this)->WorldSegment(a, b);
      float r = WorldShapeSize().x;
      Vector3 ab = b - a;
      float len2 = ab.sqrMagnitude();
      float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
      Vector3 q = a + ab * t;
      Vector3 d = p - q;
      float m = d.magnitude();
      return m <= r ? p : q + d * (r / m);
    }
    case Shape::Box:
    default: {
      Vector3 c = worldCenter();
      Quaternion q = worldRotation();
      Vector3 he = WorldShapeSize();
      Vector3 local = Quaternion::Inverse(q) * (p - c);
      local = {Mathf::Clamp(local.x, -he.x, he.x), Mathf::Clamp(local.y, -he.y, he.y),
               Mathf::Clamp(local.z, -he.z, he.z)};
      return c + q * local;
    }
  }
}

btCollisionShape* Collider::CreateShape() const {
  Vector3 s = WorldShapeSize();
  switch (shape()) {
    case Shape::Sphere:
      return new btSphereShape(std::max(s.x, 1e-4f));
    case Shape::Capsule: {
      float r = std::max(s.x, 1e-4f), h = 2 * s.y;
      int axis = static_cast<int>(s.z);
      if (axis == 0) return new btCapsuleShapeX(r, h);
      if (axis == 2) return new btCapsuleShapeZ(r, h);
      return new btCapsuleShape(r, h);
    }
    case Shape::Box:
    default: {
      Vector3 he = Vector3::Max(s, Vector3::one() * 1e-4f);
      auto* box = new btBoxShape(Bt(he));
      // A small margin keeps the rounded edges of the convex tests close to the box.
      float minHalf = std::min(he.x, std::min(he.y, he.z));
      box->setMargin(std::min(0.01f, minHalf * 0.5f));
      return box;
    }
  }
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!gameObject()) return false;
  maxDistance = std::min(maxDistance, 1e5f);
  if (maxDistance <= 0 || ray.direction.sqrMagnitude() == 0) return false;
  std::unique_ptr<btCollisionShape> shape(CreateShape());
  btCollisionObject obj;
  obj.setCollisionShape(shape.get());
  btTransform pose(Bt(worldRotation()), Bt(worldCenter()));
  obj.setWorldTransform(pose);
  btVector3 from = Bt(ray.origin), to = Bt(ray.origin + ray.direction * maxDistance);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
  btCollisionWorld::rayTestSingle(tf, tt, &obj, shape.get(), pose, cb);
  if (!cb.hasHit() || cb.m_closestHitFraction <= 0) return false;
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.point = ray.GetPoint(hit.distance);
  hit.normal = Pv(cb.m_hitNormalWorld).normalized();
  hit.collider = const_cast<Collider*>(this);
  return true;
}

void Collider::OnEnable() {
  Scene* s = gameObject()->scene();
  Engine* e = s ? s->engine() : nullptr;
  if (!e) return;
  world_.v = e->GetSystem<PhysicsWorld>();
  if (world_.v) world_.v->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_.v) world_.v->RemoveCollider(this);
  world_.v = nullptr;
}

void Collider::OnDestroy() { OnDisable(); }

// --- shapes ---------------------------------------------------------------------

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

Vector3 BoxCollider::WorldShapeSize() const {
  return Abs(Vector3::Scale(size_, transform()->lossyScale())) * 0.5f;
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

Vector3 SphereCollider::WorldShapeSize() const {
  float r = std::fabs(radius_) * MaxComp(Abs(transform()->lossyScale()));
  return {r, r, r};
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

Vector3 CapsuleCollider::WorldShapeSize() const {
  Vector3 s = Abs(transform()->lossyScale());
  int axis = std::clamp(direction_, 0, 2);
  float along = s[axis];
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::fabs(radius_) * across;
  float half = std::max(0.0f, std::fabs(height_) * along * 0.5f - r);
  return {r, half, static_cast<float>(axis)};
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b) const {
  Vector3 s = WorldShapeSize();
  Vector3 dir;
  dir[static_cast<int>(s.z)] = 1.0f;
  Vector3 d = worldRotation() * dir * s.y;
  Vector3 c = worldCenter();
  a = c - d;
  b = c + d;
}

}  // namespace platform
