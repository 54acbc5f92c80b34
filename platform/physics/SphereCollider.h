#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
  PLATFORM_COMPONENT(SphereCollider)
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vector3 center = {}) : radius_(radius) {
    SetCenter(center);
  }

  float radius() const { return radius_; }
  void SetRadius(float r);

  Shape shape() const override { return Shape::Sphere; }
  Vector3 WorldShapeSize() const override;

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("radius", radius_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace platform
